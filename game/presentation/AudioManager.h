#pragma once
// Placeholder until audio lands: an object of the start-up scene that is ready once created, and
// remembers which tune was last asked for.
#include <optional>

#include "engine/core/Log.h"
#include "foundation/Singleton.h"

class AudioManager : public PersistentSingleton<AudioManager> {
    ENGINE_COMPONENT(AudioManager)
public:
    enum class MusicName : int { BaiTian1 = 0, BaiTian2 = 1, HeiYe = 2 };

    GAME_STATIC(bool, IsInit, false)
    void Init() override { IsInit() = true; }

    // No playback yet. Callers repeat the request every frame, so only a change of tune is logged.
    void PlayMusic(MusicName name, bool isFade) {
        if (current_ == name) return;
        current_ = name;
        engine::Log::Info("PlayMusic {} isFade:{}", static_cast<int>(name), isFade);
    }
    std::optional<MusicName> CurrentMusic() const { return current_; }

private:
    std::optional<MusicName> current_;
};
