#pragma once
// Plays nothing, but keeps the books: every voice lasts its clip's length in game time (so sources
// finish and go back to their pools as they would on a device), and the last plays are kept for tests.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine::audio {

class NullAudioBackend : public AudioBackend {
public:
    struct Played {
        const AudioClip* clip = nullptr;
        bool loop = false;
        float gain = 0;
    };
    static constexpr size_t kKept = 256;

    const char* Name() const override { return "null"; }
    int Load(const std::filesystem::path& file, float& lengthSeconds) override;
    int Play(const AudioClip& clip, bool loop, float gain, float pan) override;
    void SetGain(int voice, float gain, float pan) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void Advance(float seconds) override;

    // Voices started so far, and the last kKept of them (oldest first).
    uint64_t PlayCount() const { return plays_; }
    std::vector<Played> Recent() const;
    // Voices sounding now.
    int Playing() const;
    // The gain of a voice (0 when it is not playing).
    float Gain(int voice) const;

private:
    struct Voice {
        bool playing = false;
        bool loop = false;
        double left = 0;  // seconds until a one-shot voice ends
        float gain = 0;
        uint32_t generation = 0;
    };
    Voice* Find(int voice);
    const Voice* Find(int voice) const;

    int clips_ = 0;
    std::vector<Voice> voices_;
    std::vector<int> free_;
    std::array<Played, kKept> recent_{};
    uint64_t plays_ = 0;
};

}  // namespace engine::audio
