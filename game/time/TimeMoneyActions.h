#pragma once
// The player's actions on time turned into money: collect the pay for time away (plain, or doubled
// by an advert from the open popup) buy 15 minutes of double income
// with an advert, and skip the night with one.
#include "actions/PlayerAction.h"

namespace Actions {

Check CanCollectOffline(bool advert);
Check CollectOffline(bool advert);
Check CanAddDoubleIncome();
// Opens the double-income panel when it is closed and asks for the advert; the time arrives with
// the advert's answer.
Check AddDoubleIncome();
// From the open night-to-day popup: an advert that ends the night (or, from 5:55 on, only pays).
Check CanSkipNight();
Check SkipNight();

}  // namespace Actions
