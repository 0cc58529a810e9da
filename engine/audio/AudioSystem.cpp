/*
 * Starts sources on the backend and keeps their gains in step with the mixer and the listener.
 * Start mixes a source, asks the backend for a voice and lists the source in playing_; Update then
 * advances the backend, drops the sources whose voice has ended and mixes the rest again. Stop
 * ends the voice but leaves the entry for Update or Forget to remove. The registered_ flag mirrors
 * membership in playing_, so both must change together.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Resources.h"

namespace engine::audio {

namespace {
// Gains closer than this are not sent to the device again.
constexpr float kGainStep = 0.002f;
}  // namespace

AudioSystem::AudioSystem(Resources& resources)
    : resources_(resources), backend_(std::make_unique<NullAudioBackend>()) {
    playing_.reserve(64);
}

AudioSystem::~AudioSystem() {
    StopAll();
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    // The voice handles belong to the old backend and mean nothing to the new one, so they are
    // given up first.
    StopAll();
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    for (auto& [path, clip] : clips_) {
        auto file = resources_.Resolve(path);
        float length = clip->length;
        // The clip objects stay the same, so sources holding them get the new handle. A failed
        // load leaves the old length alone.
        clip->handle = file ? backend_->Load(*file, length) : -1;
        if (clip->handle >= 0) clip->length = length;
    }
}

std::shared_ptr<AudioClip> AudioSystem::LoadClip(const std::string& path, const std::string& name, float length) {
    // The path alone is the key: a later call with another name or length gets the first clip.
    // Unreadable clips are kept too, which is why their error is logged once.
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->file = path;
    clip->length = length;
    auto file = resources_.Resolve(path);
    if (file) clip->handle = backend_->Load(*file, clip->length);
    if (clip->handle < 0) Log::Error("声音文件无法读取: {} ({})", resources_.DisplayName(path), name);
    clips_.emplace(path, clip);
    return clip;
}

Vec3 AudioSystem::ListenerPosition() const {
    Node* n = listener_.Get();
    return n ? n->Position() : Vec3{};
}

void AudioSystem::Mix(AudioSource& s, const Vec3& listener) {
    float distanceGain = 1;
    float pan = 0;
    if (s.spatialBlend > 0) {
        const Vec3 d = s.GetNode()->Position() - listener;
        const float dist = d.Length();
        const float lo = std::max(0.f, s.minDistance);
        // Keeps the fade at least 0.001 wide, so the division below is never by zero when the two
        // distances are equal or swapped.
        const float hi = std::max(lo + 1e-3f, s.maxDistance);
        distanceGain = dist <= lo ? 1.f : dist >= hi ? 0.f : 1.f - (dist - lo) / (hi - lo);
        pan = std::clamp(d.x / hi, -1.f, 1.f) * s.spatialBlend;
    }
    const float blend = std::clamp(s.spatialBlend, 0.f, 1.f);
    // With distances 1 and 5, a source 3 away has a distance gain of 0.5; at blend 0.5 that gives
    // 0.5 + 0.5 * 0.5 = 0.75.
    const float gain = std::clamp(s.volume, 0.f, 1.f) * mixer_.GroupGain(s.outputAudioMixerGroup) *
                       ((1 - blend) + blend * distanceGain);
    s.gain_ = gain;
    s.pan_ = pan;
}

void AudioSystem::Start(AudioSource& s) {
    if (s.voice_ >= 0) backend_->Stop(s.voice_);
    s.voice_ = -1;
    if (!s.clip || s.clip->handle < 0) return;  // silence
    Mix(s, ListenerPosition());
    s.voice_ = backend_->Play(*s.clip, s.loop, s.gain_, s.pan_);
    // A restarted source may still be listed, and a second entry would have it mixed twice a
    // frame.
    if (s.voice_ >= 0 && !s.registered_) {
        playing_.push_back(&s);
        s.registered_ = true;
    }
}

void AudioSystem::Stop(AudioSource& s) {
    if (s.voice_ >= 0) backend_->Stop(s.voice_);
    s.voice_ = -1;
}

void AudioSystem::Forget(AudioSource& s) {
    if (!s.registered_) return;
    s.registered_ = false;
    playing_.erase(std::remove(playing_.begin(), playing_.end(), &s), playing_.end());
}

void AudioSystem::Update(float gameSeconds) {
    backend_->Advance(gameSeconds);
    const Vec3 listener = playing_.empty() ? Vec3{} : ListenerPosition();
    for (size_t i = 0; i < playing_.size();) {
        AudioSource* s = playing_[i];
        if (s->voice_ < 0 || !backend_->IsPlaying(s->voice_)) {
            s->voice_ = -1;
            s->registered_ = false;
            // The last entry fills the gap, and i stays put so that the moved source is looked at
            // in this pass too.
            playing_[i] = playing_.back();
            playing_.pop_back();
            continue;
        }
        const float oldGain = s->gain_, oldPan = s->pan_;
        Mix(*s, listener);
        if (std::fabs(oldGain - s->gain_) > kGainStep || std::fabs(oldPan - s->pan_) > kGainStep)
            backend_->SetGain(s->voice_, s->gain_, s->pan_);
        ++i;
    }
}

void AudioSystem::StopAll() {
    // Writes to each listed source, so they must still exist when this runs, also from the
    // destructor.
    for (AudioSource* s : playing_) {
        if (s->voice_ >= 0) backend_->Stop(s->voice_);
        s->voice_ = -1;
        s->registered_ = false;
    }
    playing_.clear();
}

}  // namespace engine::audio
