#pragma once
// The player's actions on time turned into money: collect the pay for time away (plain, or doubled
// by an advert from the open popup) and buy 15 minutes of double income with an advert.
#include "actions/PlayerAction.h"

namespace Actions {

Check CanCollectOffline(bool advert);
Check CollectOffline(bool advert);
Check CanAddDoubleIncome();
// Opens the double-income panel when it is closed and asks for the advert; the time arrives with
// the advert's answer.
Check AddDoubleIncome();

}  // namespace Actions
