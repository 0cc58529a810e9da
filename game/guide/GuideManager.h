#pragma once
// Placeholder until the tutorial lands: the game starts with no guide running, so the tutorial
// counts as started (IsStart) and never as running.
#include "foundation/Singleton.h"

class GuideManager : public PersistentSingleton<GuideManager> {
    ENGINE_COMPONENT(GuideManager)
public:
    // The manager has decided whether a guide runs; other systems wait for it.
    GAME_STATIC(bool, IsStart, true)
    // A guide step is running.
    GAME_STATIC(bool, IsRunning, false)
};
