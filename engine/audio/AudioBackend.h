#pragma once
// What plays the sound: a device (SDL_mixer, in the front end) or nothing at all (headless runs and
// tests). Clips and voices are small integer handles; -1 means "none".
#include <filesystem>

namespace engine::audio {

struct AudioClip;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    // Decodes a clip file. Answers its handle and sets `lengthSeconds` when the backend can measure it
    // (left alone otherwise); -1 when the file cannot be read.
    virtual int Load(const std::filesystem::path& file, float& lengthSeconds) = 0;
    // Starts a voice of a loaded clip at a gain of 0..1 and a pan of -1 (left) .. 1 (right).
    virtual int Play(const AudioClip& clip, bool loop, float gain, float pan) = 0;
    virtual void SetGain(int voice, float gain, float pan) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    // Game time passed (scaled seconds); a device plays in real time and ignores it.
    virtual void Advance(float seconds) {}
};

}  // namespace engine::audio
