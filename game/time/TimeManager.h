#pragma once
// Placeholder until the game clock lands: ready once created, cleared by a campus switch.
#include "foundation/Singleton.h"

class TimeManager : public PersistentSingleton<TimeManager> {
    ENGINE_COMPONENT(TimeManager)
public:
    GAME_STATIC(bool, IsInit, false)
    void Init() override { IsInit() = true; }
    // The campus's GameManager calls this once its canvases exist.
    void StartCheckOffline() { IsInit() = true; }
    // Saves the clock and clears the ready flag before a campus switch.
    void ResetManager() { IsInit() = false; }
};
