#pragma once
// The application quitting, the same from either front end and on a stop signal: the clock stores the
// camera's view and the offline moment and saves the game, and the quit waits until that save is
// written, so the next start carries on from here.
#include "foundation/Game.h"

void QuitGame();

// The game asking its front end to quit the ordinary way (the quit-time save follows); the window's
// loop reads it every frame.
struct QuitRequest {
    GAME_STATIC(bool, Wanted, false)
};
