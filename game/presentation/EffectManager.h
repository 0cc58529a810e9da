#pragma once
// Placeholder until effects land: an object of the start-up scene that is ready once created.
#include "foundation/Singleton.h"

class EffectManager : public PersistentSingleton<EffectManager> {
    ENGINE_COMPONENT(EffectManager)
public:
    GAME_STATIC(bool, IsInit, false)
    void Init() override { IsInit() = true; }
};
