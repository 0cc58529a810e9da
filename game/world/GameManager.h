#pragma once
// Placeholder until the world registry lands: starts the clock's offline check and a heartbeat
// whose first beat sets the ready flag.
#include "foundation/Singleton.h"

class GameManager : public SceneSingleton<GameManager> {
    ENGINE_COMPONENT(GameManager)
public:
    GAME_STATIC(bool, IsInit, false)
    void Init() override;

private:
    engine::Routine InitCanvas();
    engine::Routine GameHeart();
};
