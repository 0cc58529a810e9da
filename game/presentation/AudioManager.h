#pragma once
// Placeholder until audio lands: an object of the start-up scene that is ready once created.
#include "foundation/Singleton.h"

class AudioManager : public PersistentSingleton<AudioManager> {
    ENGINE_COMPONENT(AudioManager)
public:
    GAME_STATIC(bool, IsInit, false)
    void Init() override { IsInit() = true; }
};
