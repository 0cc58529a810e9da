#pragma once
// Sound through SDL_mixer: every clip decoded into memory at load (they are small), one mixer channel
// per voice. Built into the front end only, so the engine and the tests never need the library.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine::audio {

class SdlMixerBackend : public AudioBackend {
public:
    // Opens the default audio device; nothing (and the reason in `error`) when there is none.
    static std::unique_ptr<SdlMixerBackend> Open(std::string& error);
    ~SdlMixerBackend() override;

    const char* Name() const override { return "SDL_mixer"; }
    int Load(const std::filesystem::path& file, float& lengthSeconds) override;
    int Play(const AudioClip& clip, bool loop, float gain, float pan) override;
    void SetGain(int voice, float gain, float pan) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;

private:
    SdlMixerBackend() = default;
    int Channel(int voice) const;
    void Apply(int channel, float gain, float pan);

    int frequency_ = 0;
    int channels_ = 0;
    int bytesPerFrame_ = 0;
    std::vector<Mix_Chunk*> chunks_;
    std::vector<unsigned> generation_;  // per mixer channel
};

}  // namespace engine::audio
