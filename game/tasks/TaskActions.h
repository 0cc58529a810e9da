#pragma once
// The player's mission actions, by the row's slot among the open missions (0-2).
#include "actions/PlayerAction.h"

namespace Actions {

// May the mission in the slot be claimed now (its progress recounted first); the cost is its award.
Actions::Check CanClaimTask(int slot);
// Recounts, then closes the mission and pays its award in one step, so a second click finds it gone.
Actions::Check ClaimTask(int slot);
// Moves the camera or opens the popup where the mission can be worked on; refused when it cannot.
Actions::Check GoToTask(int slot);

}  // namespace Actions
