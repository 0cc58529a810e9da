#pragma once
// Placeholder until characters land: ready once it has (so far no) first roles placed.
#include "foundation/Singleton.h"

class Spawner : public SceneSingleton<Spawner> {
    ENGINE_COMPONENT(Spawner)
public:
    GAME_STATIC(bool, IsInit, false)
    void Start() override { IsInit() = true; }
};
