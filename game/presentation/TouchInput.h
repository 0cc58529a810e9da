#pragma once
// The touch gestures of the game context. The front end feeds pointer events and sets the UI hit
// test; the camera and the world listen.
#include "engine/input/Gestures.h"
#include "foundation/Game.h"

inline engine::input::Gestures& TouchInput() {
    return GameStatic<engine::input::Gestures>();
}
