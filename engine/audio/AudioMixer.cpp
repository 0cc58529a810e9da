/*
 * Turns group volumes in decibels into linear gains, multiplied down a small tree of groups.
 * SetFloat recomputes the stored gains at once, so GroupGain is only a lookup.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>

namespace engine::audio {

AudioMixer::AudioMixer() {
    // The third value is the parent's index in groups_, -1 for the root. Master must stay at index
    // 0, where GroupGain falls back.
    groups_.push_back({"Master", "MasterVolume", -1, 0});
    groups_.push_back({"Music", "MusicVolume", 0, 0});
    groups_.push_back({"Sound", "SoundVolume", 0, 0});
    Regain();
}

// Every playing source asks for its group's gain each frame: keep the products, not the decibels.
void AudioMixer::Regain() {
    for (auto& g : groups_) {
        g.gain = 1;
        // Walks from the group itself up to the root. Music at -20 dB under Master at -20 dB gets
        // 0.1 * 0.1 = 0.01.
        for (int i = static_cast<int>(&g - groups_.data()); i >= 0; i = groups_[i].parent)
            g.gain *= DecibelsToGain(groups_[i].decibels);
    }
}

int AudioMixer::Find(std::string_view group) const {
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].name == group) return static_cast<int>(i);
    return -1;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
    for (auto& g : groups_)
        if (g.parameter == parameter) {
            g.decibels = decibels;
            Regain();
            return true;
        }
    return false;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
    for (const auto& g : groups_)
        if (g.parameter == parameter) {
            decibels = g.decibels;
            return true;
        }
    return false;
}

float AudioMixer::GroupGain(std::string_view group) const {
    int i = Find(group);
    return groups_[i < 0 ? 0 : i].gain;
}

float AudioMixer::DecibelsToGain(float decibels) {
    if (decibels <= kSilentDb) return 0;
    return std::pow(10.f, decibels / 20.f);
}

}  // namespace engine::audio
