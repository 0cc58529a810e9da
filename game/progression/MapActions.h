#pragma once
// The player's campus actions: unlock a campus with stars and money, switch to an unlocked one.
// The unlock re-checks stars, money and lock at the click (a price charged on a stale card would
// take whatever money is left), and a campus the save does not hold stays closed.
#include "actions/PlayerAction.h"
#include "foundation/Constant.h"

namespace Actions {

// What a campus card shows.
enum class MapCardState {
    Unreachable,  // a campus that cannot be reached yet (99999 stars or more): greyed, no buttons
    Closed,       // too few stars or too little money: the unlock button disabled
    Unlockable,   // the unlock button enabled
    Unlocked,     // the switch button
    Current,      // the location marker
};

MapCardState GetMapCardState(Constant::MapID map);
// A campus switch is under way: its popup is up or the campus still loading.
bool SwitchRunning();

Actions::Check CanUnlockMap(Constant::MapID map);
Actions::Check UnlockMap(Constant::MapID map);
Actions::Check CanSwitchMap(Constant::MapID map);
// Asks for the switch; the switch popup then loads the campus.
Actions::Check SwitchMap(Constant::MapID map);

}  // namespace Actions
