/*
 * Writes the current wall clock into the save as the offline moment, keeping a stored one that is
 * later.
 */
#include "time/OfflineClock.h"

#include "foundation/Game.h"
#include "state/GameDataManager.h"
#include "state/OfflineTime.h"

using Ondo::Data::GameDataManager;
using Ondo::Data::OfflineTime;

namespace Managers {

void OfflineClock::StoreNow() {
    auto& data = GameDataManager::instance();
    const auto now = Game::Current().Engine().GetClock().Now();
    // When no difference can be computed, the write goes ahead.
    if (const auto since = OfflineTime::SecondsSince(data.GetOfflineTime(), now); since && *since < 0) return;
    data.SetOfflineTime(OfflineTime::Encode(now));
}

}  // namespace Managers
