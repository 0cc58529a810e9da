/*
 * Looks up the event holder in the current game context; without one, Get() throws.
 */
#include "foundation/EventManager.h"

#include "foundation/Game.h"

EventManager& EventManager::Get() {
    return GameStatic<EventManager>();
}
