#pragma once
// The background music with its cross-fades and the sound effects from a pool of sources, under the
// player's music and sound switches. Clips come from the clip table (ClipTable.h).
//
// The music player is the first sound source on the main camera (or below it). Sound sources are made
// on demand under the manager's node and never destroyed: an idle one waits in the pool, a one-shot
// goes back once it has finished, a looping one once it is stopped.
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Ref.h"
#include "foundation/Singleton.h"
#include "presentation/AudioNames.h"

namespace engine::audio {
struct AudioClip;
}

class AudioManager : public PersistentSingleton<AudioManager> {
    ENGINE_COMPONENT(AudioManager)
public:
    using MusicName = AudioNames::MusicName;
    using SoundName = AudioNames::SoundName;
    using Source = engine::audio::AudioSource;
    using Clip = std::shared_ptr<engine::audio::AudioClip>;

    struct MusicDomain {
        MusicName Name{};
        std::shared_ptr<engine::audio::AudioClip> Clip;
    };
    struct SoundDomain {
        SoundName Name{};
        float MaxDistance = 0;
        float OnlyOneDistance = 0;
        std::shared_ptr<engine::audio::AudioClip> Clip;
    };

    // Music fades in steps of this much volume every kFadeStepSeconds.
    static constexpr float kFadeStep = 0.02f;
    static constexpr float kFadeStepSeconds = 0.1f;
    // A finished one-shot is noticed within this many seconds.
    static constexpr float kCollectSeconds = 0.5f;

    GAME_STATIC(bool, IsInit, false)

    std::vector<MusicDomain> MusicList;
    std::vector<SoundDomain> SoundList;
    engine::audio::AudioMixer* Mixer = nullptr;

    void Init() override;
    void OnRelease() override;
    void Update() override;

    void PlayMusic(MusicName name, bool isFade);
    void SetMusicSetting(bool isOn);
    void SetSoundSetting(bool isOn);

    // A source prepared at `transform`'s position, or none (unknown sound, or one of its kind with an
    // `OnlyOneDistance` already sounds that near). Positional when `isTriggerDistance`.
    Source* PreLoadSound(SoundName name, engine::Node* transform, bool isLoop, bool isTriggerDistance);
    void PlaySound(Source* source);
    Source* PlaySound(SoundName name, engine::Node* transform, bool isLoop, bool isTriggerDistance);
    void StopSound(Source* source);

    // The tune last asked for (what the clock wants; the music follows once there is a player).
    std::optional<MusicName> CurrentMusic() const { return current_; }
    bool IsFading() const { return fading_; }
    Source* MusicSource();
    // Idle and busy sound sources (the pool's size and what is in use).
    size_t PoolCount() const { return _soundPool.size(); }
    size_t InUseCount() const;
    size_t SourceCount() const { return allSources_.size(); }

private:
    engine::Routine Fade();
    void Collect(Source* source);
    const MusicDomain* FindMusic(MusicName name) const;

    engine::Ref<Source> _musicSource;
    bool musicLooked_ = false;
    std::vector<Source*> _soundPool;
    std::map<SoundName, std::vector<Source*>> _soundSources;
    std::map<MusicName, size_t> _musicDic;
    std::map<SoundName, size_t> _soundDic;
    bool _isAdd = false;

    // One-shots waiting to finish, with the time of their next look.
    struct Collecting {
        Source* source;
        double next;
    };
    std::vector<Collecting> collecting_;
    std::vector<Source*> allSources_;  // every source made, for the role hooks' handles
    std::optional<MusicName> current_;
    std::optional<MusicName> fadeTarget_;
    bool fading_ = false;
    engine::RoutineId fadeRoutine_{};
    bool soundOn_ = true;
    std::vector<bool> reported_;  // names already reported missing
};
