#pragma once
// Mixer groups with volumes in decibels: "Master", and under it "Music" and "Sound". Each group's
// volume is exposed under a parameter name ("MasterVolume", "MusicVolume", "SoundVolume").
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio {

class AudioMixer {
public:
    // At or below this a group is silent.
    static constexpr float kSilentDb = -80;

    AudioMixer();
    // False (and nothing changes) for a parameter the mixer does not expose.
    bool SetFloat(std::string_view parameter, float decibels);
    bool GetFloat(std::string_view parameter, float& decibels) const;
    bool HasGroup(std::string_view group) const { return Find(group) >= 0; }
    // The linear gain of a group through its parents; an unknown group plays as "Master".
    float GroupGain(std::string_view group) const;

    static float DecibelsToGain(float decibels);

private:
    struct Group {
        std::string name;
        std::string parameter;
        int parent = -1;
        float decibels = 0;
        float gain = 1;  // through the parents
    };
    int Find(std::string_view group) const;
    void Regain();
    std::vector<Group> groups_;
};

}  // namespace engine::audio
