/*
 * Checks how real time spent away turns into game hours, offline pay and a popup, and when the
 * moment of leaving is stored. StartCheckOffline measures from the stored moment to the device
 * clock, moves the game hour and asks for the popup; SaveTimeData, a pause and ResetManager store
 * a new moment. The order matters: a moment stored before the check has run would wipe out the
 * time still to be measured. The tests move the engine's clock or the stored moment instead of
 * waiting.
 */
#include <chrono>
#include <climits>
#include <optional>
#include <string>

#include "engine/store/Settings.h"
#include "foundation/EventManager.h"
#include "foundation/Global.h"
#include "game/time/TimeFixture.h"
#include "guide/GuideManager.h"
#include "support/LogCapture.h"
#include "time/OfflineIncome.h"

namespace {

using namespace std::chrono_literals;
using time_test::TimeTest;

// Counts the requests for the offline profit popup. Other popup names add 0, and tests with
// several cases set the count back to 0 before each check.
class TimeOffline : public TimeTest {
protected:
    void SetUp() override {
        TimeTest::SetUp();
        EventManager::Get().OnPopUI.AddEventHandler(FHandler<const std::string&>::Make(
            this, "pop", [this](const std::string& name) { popups += name == "OfflineProfit"; }));
    }
    int popups = 0;
};

// Thirty real seconds are one game hour, so 600 s add 20 hours: (10 + 20) % 24 = 6. A day adds
// 2880 hours, a multiple of 24, and lands on 10 again. From -1 the sum is plain, -1 + 20 = 19.
// Guide step 1 overrides the result with 9 but keeps the popup, while a running guide drops the
// popup but keeps the hour.
TEST_F(TimeOffline, TimeAwayAdvancesTheClockFromFiveMinutesOn) {
    struct Case {
        const char* name;
        std::optional<std::chrono::seconds> away;  // none: no saved moment
        int savedHour;
        int guideStep;
        bool guideRunning;
        int wantHour;
        bool wantPopup;
    } cases[] = {
        {"first start", std::nullopt, 10, 0, false, 10, false},
        {"4 minutes away", 240s, 10, 0, false, 10, false},
        {"device clock set back", -3600s, 10, 0, false, 10, false},
        {"10 minutes away is 20 game hours", 600s, 10, 0, false, 6, true},
        {"a day away wraps", 86400s, 10, 0, false, (10 + 2880) % 24, true},
        {"campus never played, no time away", 0s, -1, 0, false, -1, false},
        {"campus never played, 10 minutes away", 600s, -1, 0, false, 19, true},
        {"the first guide step starts at 9", 600s, 10, 1, false, 9, true},
        {"no popup while a guide runs", 600s, 10, 0, true, 6, false},
    };
    TimeManager& clock = Clock();
    for (const auto& c : cases) {
        if (c.away)
            AwayFor(*c.away);
        else
            Data().SetOfflineTime("");
        // The check writes its result back to the campus data, so without this each case would
        // start from the hour the last one reached.
        Data().SetOfflineHour(Constant::MapID::QingBei, c.savedHour);
        Data().SetGuideStepId(c.guideStep);
        GuideManager::IsRunning() = c.guideRunning;
        popups = 0;
        clock.StartCheckOffline();
        EXPECT_EQ(clock.Hour(), c.wantHour) << c.name;
        EXPECT_EQ(Data().GetMapData().offLineHour, c.wantHour) << c.name;
        EXPECT_EQ(popups, c.wantPopup ? 1 : 0) << c.name;
    }
    EXPECT_TRUE(TimeManager::IsCheckedOffline());
}

// 3 h 5 min 7 s is 3 whole hours, 180 + 5 = 185 minutes and 10800 + 300 + 7 = 11107 seconds. One
// second short of five minutes gives 0 even when asked in seconds, and the log tells the real
// length.
TEST_F(TimeOffline, TimeAwayInEachUnitIsTruncated) {
    TimeManager& clock = Clock();
    AwayFor(3h + 5min + 7s);
    EXPECT_EQ(clock.GetOfflineTimeToInt(TM::TimeType::Hour), 3);
    EXPECT_EQ(clock.GetOfflineTimeToInt(TM::TimeType::Minute), 185);
    EXPECT_EQ(clock.GetOfflineTimeToInt(TM::TimeType::Second), 11107);
    LogCapture log;
    AwayFor(299s);
    EXPECT_EQ(clock.GetOfflineTimeToInt(TM::TimeType::Second), 0);
    EXPECT_TRUE(log.Contains("离线时间少于5分钟，离线了299秒"));
}

// One data folder across restarts while the device clock jumps: each start measures the time away
// and each quit stores the moment. A move back measures nothing and leaves the latest moment stored,
// so the next move forward counts only the time beyond it (not the decades back to 1970).
TEST_F(TimeOffline, ClockMovesBackAndForthAcrossRestarts) {
    using namespace std::chrono;
    using TP = system_clock::time_point;
    const TP t0 = Engine().GetClock().Now();
    const TP t1 = t0 + 240s + 600s + 2h;  // the latest moment the steps below reach before moving back
    // A signed 64-bit count of nanoseconds ends a little after 9223372036 s, so this value still
    // fits where system_clock ticks in nanoseconds.
    const TP farFuture = TP{duration_cast<system_clock::duration>(seconds{9223372035})};
    struct Case {
        const char* name;
        TP now;
        long zone;     // seconds east of UTC
        int64_t away;  // what the check measures
    } cases[] = {
        {"4 minutes on", t0 + 240s, 28800, 0},
        {"10 minutes on", t0 + 840s, 28800, 600},
        {"2 hours on", t1, 28800, 7200},
        {"an hour back", t1 - 1h, 28800, 0},
        {"a day back", t1 - 1h - 24h, 28800, 0},
        {"back to 1970", TP{}, 28800, 0},
        {"10 minutes past the latest moment", t1 + 600s, 28800, 600},
        {"only the time zone", t1 + 600s, -18000, 0},
        {"to the year 2262", farFuture, -18000, INT_MAX},  // saturated
        {"back from the future", t1 + 3h, -18000, 0},
    };
    TimeManager& clock = Clock();
    Data().SetOfflineHour(Constant::MapID::QingBei, 10);
    Engine().GetClock().SetUtcOffset(28800);
    clock.SaveTimeData();  // the first start's quit
    // Each row builds on the moment the row before stored. Four minutes measure as 0 but are still
    // saved at the quit, so the next row, at t0 + 840 s, gives 600 and not 840. After the three
    // moves back the stored moment is still t1, so t1 + 600 s gives 600 again.
    for (const auto& c : cases) {
        Engine().GetClock().SetNow(c.now);
        Engine().GetClock().SetUtcOffset(c.zone);
        popups = 0;
        clock.StartCheckOffline();
        // Must come before the quit below, which stores a new moment and would leave nothing to
        // pay.
        const auto due = Managers::OfflineIncome::Compute();
        EXPECT_EQ(clock.GetOfflineTimeToInt(TM::TimeType::Second), c.away) << c.name;
        EXPECT_EQ(due.paidSeconds, std::min<int64_t>(c.away, due.capSeconds)) << c.name;
        EXPECT_EQ(popups, c.away > 0 ? 1 : 0) << c.name;
        EXPECT_GE(clock.Hour(), 0) << c.name;
        EXPECT_LE(clock.Hour(), 23) << c.name;
        clock.SaveTimeData();  // quit
    }
}

// The debug panel's earliest date pays the cap, and the next save of the clock replaces it with now.
TEST_F(TimeOffline, EarliestDatePaysTheCapUntilTheNextSave) {
    TimeManager& clock = Clock();
    Data().SetOfflineTime("0");
    const auto due = Managers::OfflineIncome::Compute();
    EXPECT_TRUE(due.capped);
    EXPECT_EQ(due.paidSeconds, due.capSeconds);
    clock.SaveTimeData();
    // No frame runs after the save, so the stored moment and the device clock must agree.
    EXPECT_EQ(Ondo::Data::OfflineTime::SecondsSince(Data().GetOfflineTime(), Engine().GetClock().Now()), 0);
}

TEST_F(TimeOffline, CheckWaitsForTheTutorialToStart) {
    GuideManager::IsStart() = false;
    TimeManager& clock = Clock();
    AwayFor(600s);
    clock.StartCheckOffline();
    // Two seconds of frames must not finish the check while the tutorial has not started; once it
    // has, half a second is enough.
    RunFor(2);
    EXPECT_FALSE(TimeManager::IsCheckedOffline());
    GuideManager::IsStart() = true;
    RunFor(0.5);
    EXPECT_TRUE(TimeManager::IsCheckedOffline());
    EXPECT_EQ(clock.Hour(), 6);
}

TEST_F(TimeOffline, PauseStoresTheMomentOnlyAfterTheCheckAndResumeChecksOnce) {
    GuideManager::IsStart() = false;
    TimeManager& clock = Clock();
    clock.StartCheckOffline();
    clock.OnApplicationPause(true);
    // Storing the moment here would overwrite the one the pending check still has to measure from.
    EXPECT_EQ(Data().GetOfflineTime(), "") << "paused before the first check";
    clock.OnApplicationPause(false);

    GuideManager::IsStart() = true;
    RunFor(0.5);
    ASSERT_TRUE(TimeManager::IsCheckedOffline());
    // No moment was stored, so the check finishes without moving the hour.
    ASSERT_EQ(clock.Hour(), 10);

    clock.OnApplicationPause(true);
    EXPECT_EQ(Stored()["offLineTime"], Ondo::Data::OfflineTime::Encode(Engine().GetClock().Now()));
    Engine().GetClock().Advance(10min);
    // Gaining focus has to count as a resume just as the end of a pause does, and both can arrive
    // for one return to the game.
    clock.OnApplicationFocus(true);
    EXPECT_EQ(clock.Hour(), 6);
    EXPECT_EQ(popups, 1);
    // A second resume event does not count the same time away again.
    clock.OnApplicationPause(false);
    EXPECT_EQ(clock.Hour(), 6);
    EXPECT_EQ(popups, 1);
}

TEST_F(TimeOffline, CampusSwitchClearsTheReadyFlagAndTheNextCampusSetsIt) {
    TimeManager& clock = Clock();
    clock.StartCheckOffline();
    ASSERT_TRUE(TimeManager::IsInit());
    // Three different values, so that a mix-up between the saved settings shows; the second one
    // goes under CameraZ.
    TM::MainCamera() = [] { return std::optional<TM::CameraPose>(TM::CameraPose{1.5f, -2.f, 8.f}); };

    clock.ResetManager();
    EXPECT_FALSE(TimeManager::IsInit());
    EXPECT_FALSE(Global::IsLoadDone());
    auto& settings = Engine().GetSettings();
    // The campus name is part of the key, which keeps one campus's view from replacing another's.
    EXPECT_FLOAT_EQ(settings.GetFloat("CameraX-QingBei"), 1.5f);
    EXPECT_FLOAT_EQ(settings.GetFloat("CameraZ-QingBei"), -2.f);
    EXPECT_FLOAT_EQ(settings.GetFloat("CameraZoom-QingBei"), 8.f);
    EXPECT_EQ(Stored()["offLineTime"], Ondo::Data::OfflineTime::Encode(Engine().GetClock().Now()));

    // The map id has to change first, since the parse and the check that follow work on the
    // current campus.
    Global::curMapID() = Constant::MapID::ChuShi;
    Data().ParseCurMap();
    clock.StartCheckOffline();
    EXPECT_TRUE(TimeManager::IsInit());
    EXPECT_EQ(clock.CurMapID(), Constant::MapID::ChuShi);
    EXPECT_EQ(clock.Hour(), 15) << "the new campus's own hour";
    // The first campus has several activities, so a single entry shows that the table was replaced
    // and not added to.
    ASSERT_EQ(clock.OpenTimeDic.size(), 1u);
    EXPECT_EQ(clock.OpenTimeDic.at(ST::ShangKe).startTime, 9);

    // A switch that lands on the campus already loaded must set the flag again too.
    clock.ResetManager();
    clock.StartCheckOffline();
    EXPECT_TRUE(TimeManager::IsInit());
}

}  // namespace
