/*
 * Taps the point the current step wants, at most once per kTapInterval; a frame without a wanted
 * tap leaves the timer alone, so a step is tapped as soon as it is ready.
 */
#include "guide/TutorialPlayer.h"

#include "guide/GuideManager.h"

namespace Guide {

void TutorialPlayer::Advance(double now) {
    if (!GuideManager::TakesTouches() || now - _lastTap < kTapInterval) return;
    auto* gm = GuideManager::GetInstance();
    const GuideBase* step = gm->CurrentStep();
    if (!step) return;
    const auto at = step->WantedTap();
    if (!at) return;
    _lastTap = now;
    ++_taps;
    gm->OnTap(*at);
}

}  // namespace Guide
