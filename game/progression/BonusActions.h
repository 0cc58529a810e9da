#pragma once
// The player's small sources of money: tapping the campus's coin pile and claiming the day's login
// reward (plain, or doubled by an advert from the open popup).
#include "actions/PlayerAction.h"

namespace Actions {

Check CanTapMoney();
Check TapMoney();
Check CanClaimLogin(bool advert);
Check ClaimLogin(bool advert);

}  // namespace Actions
