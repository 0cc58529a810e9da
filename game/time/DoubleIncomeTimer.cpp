/*
 * Keeps the doubled-income seconds and the day's advert views in the current campus's data and
 * runs the countdown. AddTime is the way in for a finished view: it checks the limit, then
 * GetReward adds time and GetAdReward counts the view. Update takes seconds off once loading is
 * done and hands the remaining time to Broadcast, which sends text to listeners when it changes.
 */
#include "time/DoubleIncomeTimer.h"

#include <algorithm>
#include <fmt/format.h>

#include "foundation/EventManager.h"
#include "foundation/Global.h"
#include "foundation/TimeUtil.h"
#include "presentation/EffectManager.h"
#include "state/GameDataManager.h"

using Ondo::Data::GameDataManager;

namespace Managers {

int DoubleIncomeTimer::Seconds() {
    return std::max(0, GameDataManager::instance().GetDoubleIncomeTime());
}

void DoubleIncomeTimer::ResetDay() {
    auto& map = GameDataManager::instance().GetMapData();
    const LocalDateTime& now = TimeUtil::ServerTime();
    // An earlier year means the server time is not known yet; going on would stamp a wrong date
    // and clear the count.
    if (now.year < 2020) return;
    const auto day = LocalDateTime::ParseShortDate(map.doubleIncomeDate);
    // An empty or unreadable date, or one of any other day, starts the count again at 0.
    if (map.doubleIncomeDate.empty() || !day || !day->IsSameDay(now)) {
        map.doubleIncomeDate = now.ShortDate();
        map.doubleIncomeAdTimes = 0;
    }
}

int DoubleIncomeTimer::ViewsToday() {
    ResetDay();
    return std::max(0, GameDataManager::instance().GetMapData().doubleIncomeAdTimes);
}

Actions::Check DoubleIncomeTimer::CanAddTime() const {
    if (!GameDataManager::IsInit()) return Actions::Check::Refuse(Actions::Refusal::NotReady);
    if (ViewsToday() >= kViewsPerDay) return Actions::Check::Refuse(Actions::Refusal::DailyLimit);
    return Actions::Check::Allow();
}

Actions::Check DoubleIncomeTimer::AddTime() {
    Actions::Check check = CanAddTime();
    if (!check.Ok()) return check;
    GetReward();
    GetAdReward();
    return check;
}

void DoubleIncomeTimer::GetReward() {
    auto& data = GameDataManager::instance();
    const int t = Seconds();
    // With a cap of 7200 and 900 per view, 6600 left would make 7500 and is stored as 7200, while
    // 6000 becomes 6900.
    if (t + Constant::Config::REWARD_DOUBLE_INCOME_TIME > Constant::Config::MAX_DOUBLE_INCOME_TIME)
        data.SetDoubleIncomeTime(Constant::Config::MAX_DOUBLE_INCOME_TIME);
    else
        data.SetDoubleIncomeTime(t + Constant::Config::REWARD_DOUBLE_INCOME_TIME);
    EventManager::Get().OnEarnChanged.BroadCastEvent();
    Broadcast(Seconds());
}

void DoubleIncomeTimer::GetAdReward() {
    auto& map = GameDataManager::instance().GetMapData();
    ResetDay();
    // Counted before the bonus test, so views 3, 6 and 9 bring diamonds and the first does not.
    map.doubleIncomeAdTimes = std::max(0, map.doubleIncomeAdTimes) + 1;
    if (map.doubleIncomeAdTimes % kBonusEvery == 0)
        EffectManager::GetInstance()->PlayParticle(EffectManager::ParticleName::UIDiamond,
                                                   [] { GameDataManager::instance().AddDiamond(kBonusDiamonds); });
}

// Examples: 3900 gives 01 hours 05 minutes, 309 gives 05 minutes 09 seconds, and exactly 60 still
// reads as 60 seconds.
std::string DoubleIncomeTimer::TimeFormat(int seconds) {
    if (seconds >= 3600)
        return fmt::format("{:02}<Size=16>小时</Size>{:02}<Size=16>分</Size>", seconds / 3600, seconds % 3600 / 60);
    if (seconds <= 60) return fmt::format("{}<Size=16>秒</Size>", seconds);
    return fmt::format("{:02}<Size=16>分</Size>{:02}<Size=16>秒</Size>", seconds / 60, seconds % 60);
}

void DoubleIncomeTimer::Broadcast(int seconds) {
    std::string text = seconds > 0 ? TimeFormat(seconds) : std::string{};
    // Update calls this every frame, so equal texts are dropped here. The initial shown_ matches
    // no real text, which lets even an empty first one through.
    if (text == shown_) return;
    shown_ = text;
    EventManager::Get().OnShowDoubleIncomeTime.BroadCastEvent(text);
}

void DoubleIncomeTimer::Update() {
    if (!Global::IsLoadDone()) return;
    auto& data = GameDataManager::instance();
    const int cur = Seconds();
    if (cur <= 0) {
        // Dropping the partial second gives the next reward a full first second.
        dt = 0;
        Broadcast(0);
        return;
    }
    dt += GetEngine().GetTime().deltaTime;
    if (dt >= 1) {
        dt = 0;
        data.SetDoubleIncomeTime(std::max(0, cur - 1));
        // Announces the end of doubling once: with 1 second left, 0 is stored here and the next
        // frame leaves by the early return.
        if (cur - 1 <= 0) EventManager::Get().OnEarnChanged.BroadCastEvent();
    }
    Broadcast(Seconds());
}

}  // namespace Managers
