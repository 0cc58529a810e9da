/*
 * Stands in for a sound device by counting down how long each voice has left, without making a
 * sound. Play takes a free slot or adds one and returns a handle, which Find checks for the other
 * calls; Stop and Advance give slots back. The latest plays are also recorded for Recent.
 */
#include "engine/audio/NullAudioBackend.h"

#include <system_error>

#include "engine/audio/AudioClip.h"

namespace engine::audio {

namespace {
// A voice handle carries its slot and the slot's generation, so a stale handle never reaches a new voice.
constexpr int kSlotBits = 12;
constexpr int kSlotMask = (1 << kSlotBits) - 1;
}  // namespace

int NullAudioBackend::Load(const std::filesystem::path& file, float&) {
    // With the error code, a failed file query counts as unreadable instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return -1;
    return clips_++;
}

int NullAudioBackend::Play(const AudioClip& clip, bool loop, float gain, float) {
    int slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        // A slot number must fit in 12 bits, so at most 4096 voices exist at once.
        if (voices_.size() > static_cast<size_t>(kSlotMask)) return -1;
        slot = static_cast<int>(voices_.size());
        voices_.emplace_back();
    }
    Voice& v = voices_[slot];
    v.playing = true;
    v.loop = loop;
    v.left = clip.length;
    v.gain = gain;
    ++v.generation;
    recent_[plays_ % kKept] = {&clip, loop, gain};
    ++plays_;
    // Slot 3 in generation 2 gives 2 * 4096 + 3 = 8195. Keeping 19 bits of the generation leaves
    // the sign bit clear, so a handle cannot be mistaken for -1.
    return static_cast<int>(((v.generation & 0x7ffff) << kSlotBits) | slot);
}

NullAudioBackend::Voice* NullAudioBackend::Find(int voice) {
    return const_cast<Voice*>(static_cast<const NullAudioBackend*>(this)->Find(voice));
}

const NullAudioBackend::Voice* NullAudioBackend::Find(int voice) const {
    if (voice < 0) return nullptr;
    const size_t slot = static_cast<size_t>(voice & kSlotMask);
    if (slot >= voices_.size()) return nullptr;
    const Voice& v = voices_[slot];
    if (!v.playing || (v.generation & 0x7ffff) != static_cast<uint32_t>(voice >> kSlotBits)) return nullptr;
    return &v;
}

void NullAudioBackend::SetGain(int voice, float gain, float) {
    if (Voice* v = Find(voice)) v->gain = gain;
}

void NullAudioBackend::Stop(int voice) {
    // Find gives null for a voice that has already ended, so its slot is not put on the free list
    // twice.
    if (Voice* v = Find(voice)) {
        v->playing = false;
        free_.push_back(voice & kSlotMask);
    }
}

bool NullAudioBackend::IsPlaying(int voice) const {
    return Find(voice) != nullptr;
}

void NullAudioBackend::Advance(float seconds) {
    for (size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        // Looping voices do not run down; they play until stopped.
        if (!v.playing || v.loop) continue;
        v.left -= seconds;
        if (v.left <= 0) {
            v.playing = false;
            free_.push_back(static_cast<int>(i));
        }
    }
}

std::vector<NullAudioBackend::Played> NullAudioBackend::Recent() const {
    std::vector<Played> out;
    const uint64_t n = plays_ < kKept ? plays_ : kKept;
    // Goes from the oldest kept play to the newest: if kKept were 4, after 6 plays this would read
    // plays 2 to 5, at indices 2, 3, 0 and 1.
    for (uint64_t i = plays_ - n; i < plays_; ++i) out.push_back(recent_[i % kKept]);
    return out;
}

int NullAudioBackend::Playing() const {
    int n = 0;
    for (const Voice& v : voices_) n += v.playing;
    return n;
}

float NullAudioBackend::Gain(int voice) const {
    const Voice* v = Find(voice);
    return v ? v->gain : 0;
}

}  // namespace engine::audio
