#pragma once
// Doubled school income bought with adverts: each view adds 15 minutes to the current campus (at most
// two hours stored), nine views a day, every third one also 50 diamonds. The countdown runs from the
// moment the campus is loaded (not from the panel's first opening), always on the current campus's
// seconds, and never stores below 0; it feeds the top bar's timer.
#include <string>

#include "actions/PlayerAction.h"
#include "foundation/Constant.h"
#include "foundation/Singleton.h"

namespace Managers {

class DoubleIncomeTimer : public PersistentSingleton<DoubleIncomeTimer> {
    ENGINE_COMPONENT(DoubleIncomeTimer)
public:
    static constexpr int kViewsPerDay = 9;
    static constexpr int kBonusEvery = 3;
    static constexpr int kBonusDiamonds = 50;

    // Seconds left on the current campus (0 for "not set").
    static int Seconds();
    // Views today, after the daily reset.
    static int ViewsToday();
    // The daily reset of the view count (skipped without a server time).
    static void ResetDay();

    Actions::Check CanAddTime() const;
    // One view's reward: the time (capped) and every third view's diamonds.
    Actions::Check AddTime();
    void GetReward();
    void GetAdReward();

    // "01<Size=16>小时</Size>05<Size=16>分</Size>", "05<Size=16>分</Size>09<Size=16>秒</Size>" or
    // "45<Size=16>秒</Size>".
    static std::string TimeFormat(int seconds);

    void Update() override;

private:
    void Broadcast(int seconds);
    float dt = 0;
    // The text last sent to the top bar, so that the end is announced once.
    std::string shown_ = "\x01";
};

}  // namespace Managers
