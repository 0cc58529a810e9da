/*
 * Runs the given action at once, if any, and shows nothing.
 */
#include "presentation/EffectManager.h"

void EffectManager::PlayParticle(ParticleName, std::function<void()> delayAction) {
    if (delayAction) delayAction();
}
