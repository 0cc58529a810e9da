/*
 * Plays clips through SDL_mixer and hands out voice numbers that pair a mixer channel with a
 * generation count. Open comes first, since it starts the device and sizes the generation table.
 * Load keeps decoded chunks whose index is the clip handle, Play turns a handle into a voice, and
 * later calls on that voice go through Channel, which rejects it once its channel has been reused.
 */
#include "engine/audio/sdl/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/audio/AudioClip.h"

namespace engine::audio {

namespace {
constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 128;
// Eight bits hold channels 0 to 255, so kMaxChannels must not exceed 256 or channel numbers would
// spill into the generation.
constexpr int kChannelBits = 8;
constexpr int kChannelMask = (1 << kChannelBits) - 1;
}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixerBackend> b(new SdlMixerBackend());
    Uint16 format = 0;
    Mix_QuerySpec(&b->frequency_, &format, &b->channels_);
    b->bytesPerFrame_ = std::max(1, static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * b->channels_);
    Mix_AllocateChannels(kFirstChannels);
    b->generation_.assign(kFirstChannels, 0);
    return b;
}

SdlMixerBackend::~SdlMixerBackend() {
    // Halting every channel first means no chunk is still being mixed when it is freed.
    Mix_HaltChannel(-1);
    for (Mix_Chunk* c : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlMixerBackend::Load(const std::filesystem::path& file, float& lengthSeconds) {
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) return -1;
    if (frequency_ > 0)
        lengthSeconds = static_cast<float>(chunk->alen) / static_cast<float>(bytesPerFrame_ * frequency_);
    chunks_.push_back(chunk);
    return static_cast<int>(chunks_.size()) - 1;
}

void SdlMixerBackend::Apply(int channel, float gain, float pan) {
    Mix_Volume(channel, static_cast<int>(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f));
    pan = std::clamp(pan, -1.f, 1.f);
    // Panning only lowers the far side: pan 0.5 gives left 127 and right 255, and pan 0 leaves
    // both at 255.
    const auto left = static_cast<Uint8>(255 * (1 - std::max(0.f, pan)));
    const auto right = static_cast<Uint8>(255 * (1 + std::min(0.f, pan)));
    Mix_SetPanning(channel, left, right);
}

int SdlMixerBackend::Play(const AudioClip& clip, bool loop, float gain, float pan) {
    if (clip.handle < 0 || clip.handle >= static_cast<int>(chunks_.size())) return -1;
    Mix_Chunk* chunk = chunks_[clip.handle];
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    // When no channel is free the pool doubles, from 32 to 64 to 128, and the play is tried once
    // more; at the limit the caller gets -1.
    if (ch < 0 && static_cast<int>(generation_.size()) < kMaxChannels) {
        const int more = std::min(kMaxChannels, static_cast<int>(generation_.size()) * 2);
        Mix_AllocateChannels(more);
        generation_.resize(more, 0);
        ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (ch < 0 || ch >= static_cast<int>(generation_.size())) return -1;
    Apply(ch, gain, pan);
    // Each play bumps the channel's count, so older voices on it stop matching. The 20-bit mask
    // keeps the voice non-negative: generation 2 on channel 3 gives 2 * 256 + 3 = 515.
    const unsigned gen = ++generation_[ch] & 0xfffff;
    return static_cast<int>((gen << kChannelBits) | static_cast<unsigned>(ch));
}

int SdlMixerBackend::Channel(int voice) const {
    if (voice < 0) return -1;
    const int ch = voice & kChannelMask;
    if (ch >= static_cast<int>(generation_.size())) return -1;
    if ((generation_[ch] & 0xfffff) != static_cast<unsigned>(voice >> kChannelBits)) return -1;
    return ch;
}

void SdlMixerBackend::SetGain(int voice, float gain, float pan) {
    if (int ch = Channel(voice); ch >= 0 && Mix_Playing(ch)) Apply(ch, gain, pan);
}

void SdlMixerBackend::Stop(int voice) {
    if (int ch = Channel(voice); ch >= 0) Mix_HaltChannel(ch);
}

bool SdlMixerBackend::IsPlaying(int voice) const {
    const int ch = Channel(voice);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

}  // namespace engine::audio
