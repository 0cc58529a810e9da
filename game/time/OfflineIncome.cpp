/*
 * Values the time away and holds one amount between the popup's opening and its collection.
 * Compute measures without changing anything, Open makes an amount payable, and Collect pays it
 * once on the same campus and restarts the absence from now.
 */
#include "time/OfflineIncome.h"

#include <cmath>

#include "cards/CardSystem.h"
#include "foundation/Global.h"
#include "presentation/EffectManager.h"
#include "state/GameDataManager.h"
#include "time/OfflineClock.h"
#include "time/TimeManager.h"

using Ondo::Data::GameDataManager;

namespace Managers {

OfflineIncome::Due OfflineIncome::Compute() {
    Due due;
    if (!TimeManager::HasInstance()) return due;
    due.seconds = TimeManager::GetInstance()->GetOfflineTimeToInt(TimeManager::TimeType::Second);
    due.capSeconds = Constant::Config::MAX_OFFLINETIME + CardSystem::GetAddOffLineTime();
    // Rounded to a tenth for display: 4000 seconds are 1.11 hours and show as 1.1.
    due.hours = std::nearbyint(static_cast<float>(due.capSeconds) / 3600.f * 10.f) / 10.f;
    due.capped = due.capSeconds < due.seconds;
    // With a cap of 3600, 5000 seconds away pay for 3600 and 3000 pay for 3000.
    due.paidSeconds = due.capped ? due.capSeconds : due.seconds;
    due.income = due.paidSeconds > 0 ? GameDataManager::instance().GetOfflineIncome(due.paidSeconds) : 0.f;
    return due;
}

void OfflineIncome::Open(const Due& due, float income) {
    _pending = due.paidSeconds > 0;
    _due = due;
    _offlineIncome = income;
    _map = Global::curMapID();
}

Actions::Check OfflineIncome::CanCollect() const {
    if (!_pending) return Actions::Check::Refuse(Actions::Refusal::NothingDue);
    if (_map != Global::curMapID()) return Actions::Check::Refuse(Actions::Refusal::OtherCampus);
    return Actions::Check::Allow();
}

Actions::Check OfflineIncome::Collect(bool doubled) {
    Actions::Check check = CanCollect();
    if (!check.Ok()) return check;
    const float amount = doubled ? _offlineIncome * 2 : _offlineIncome;
    // Cleared before paying, so a second call is refused with NothingDue.
    _pending = false;
    _offlineIncome = 0;
    auto& data = GameDataManager::instance();
    // Stored and saved before the effect starts, so a restart during it does not measure the same
    // absence again.
    OfflineClock::StoreNow();
    data.SaveGame();
    if (amount > 0)
        EffectManager::GetInstance()->PlayParticle(EffectManager::ParticleName::UIMoney,
                                                   [amount] { GameDataManager::instance().AddMoney(amount); });
    return Actions::Check::Allow();
}

}  // namespace Managers
