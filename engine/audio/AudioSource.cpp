/*
 * Connects the sound components on nodes to the engine's AudioSystem. A source keeps only its
 * settings and voice handle, while the system starts, stops and mixes it; a listener registers its
 * node as the point of hearing.
 */
#include "engine/audio/AudioSource.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include <stdexcept>

namespace engine::audio {

void AudioSource::Play() {
    GetEngine().GetAudio().Start(*this);
}

void AudioSource::Stop() {
    if (GetNode()) GetEngine().GetAudio().Stop(*this);
}

bool AudioSource::isPlaying() const {
    // A clip that ran out by itself leaves voice_ set until the system's next update, so the
    // backend is asked as well.
    return voice_ >= 0 && GetNode() && GetEngine().GetAudio().Backend().IsPlaying(voice_);
}

void AudioSource::OnDestroy() {
    auto& audio = GetEngine().GetAudio();
    audio.Stop(*this);
    // The system lists playing sources by raw pointer, and Stop leaves that entry in place, so it
    // must be removed before the source goes.
    audio.Forget(*this);
}

void AudioSource::Deserialize(const nlohmann::json& f) {
    auto number = [&](const char* key, float& out) {
        if (auto it = f.find(key); it != f.end()) {
            if (!it->is_number()) throw std::runtime_error(std::string("\"") + key + "\" must be a number");
            out = it->get<float>();
        }
    };
    if (auto it = f.find("loop"); it != f.end()) {
        if (!it->is_boolean()) throw std::runtime_error("\"loop\" must be true or false");
        loop = it->get<bool>();
    }
    if (auto it = f.find("output"); it != f.end()) {
        if (!it->is_string()) throw std::runtime_error("\"output\" must be a mixer group name");
        outputAudioMixerGroup = it->get<std::string>();
    }
    number("volume", volume);
    number("minDistance", minDistance);
    number("maxDistance", maxDistance);
    number("spatialBlend", spatialBlend);
}

void AudioListener::OnEnable() {
    GetEngine().GetAudio().listener_ = GetNode();
}

void AudioListener::OnDisable() {
    auto& audio = GetEngine().GetAudio();
    // Another listener may have taken over since; only the node still registered is cleared.
    if (audio.listener_.Get() == GetNode()) audio.listener_ = nullptr;
}

}  // namespace engine::audio
