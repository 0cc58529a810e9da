/*
 * Keeps the latest known time in the save: Seen stores the larger of the old and new values, and
 * GuardedNowMs offers it the device clock, then returns what is stored. With 5000 stored and a
 * device clock at 3000, the answer is 5000.
 */
#include "net/ServerClock.h"

#include <algorithm>
#include <chrono>

#include "foundation/Game.h"
#include "state/GameDataManager.h"

int64_t ServerClock::LatestSeenMs() {
    return Ondo::Data::GameDataManager::instance().GetData().lastServerTime;
}

void ServerClock::Seen(int64_t ms) {
    auto& save = Ondo::Data::GameDataManager::instance().GetData();
    save.lastServerTime = std::max(save.lastServerTime, ms);
}

int64_t ServerClock::GuardedNowMs() {
    using namespace std::chrono;
    const auto now = Game::Current().Engine().GetClock().Now();
    Seen(duration_cast<milliseconds>(now.time_since_epoch()).count());
    return LatestSeenMs();
}
