// The night-to-day advert and the schedule popup: where the clock goes (never back), what is paid and
// when not, the schedule's order of windows, its bar through a window past midnight and its cards.
#include <gtest/gtest.h>

#include "ads/AdManager.h"
#include "config/GameConfigManager.h"
#include "foundation/EventManager.h"
#include "guide/GuideManager.h"
#include "scenario/ScenarioFixture.h"
#include "time/NightToDay.h"
#include "time/Schedule.h"
#include "time/TimeMoneyActions.h"
#include "ui/PopUpManager.h"
#include "ui/UIConst.h"
#include "ui/UIMainUICtrl.h"

namespace {

using Ondo::Data::ActivitySchedule;
using scenario::ScenarioGame;

TEST(ScheduleList, WindowsSortByStartThenEndAndTheBarCrossesMidnight) {
    // The activities go in as 3, 1, 4, 9, which is not the expected order, so the result has to
    // come from sorting the windows. Activity 1 gives two entries and activity 9 gives none.
    OrderedMap<int, ActivitySchedule> activities;
    activities.try_emplace(3, ActivitySchedule{3, "睡觉", "d3", {}, "22~6", {"22~6"}});
    activities.try_emplace(1, ActivitySchedule{1, "洗漱", "d1", {}, "6~23", {"6~8", "20~22"}});
    activities.try_emplace(4, ActivitySchedule{4, "吃饭", "d4", {}, "6~20", {"6~7"}});
    activities.try_emplace(9, ActivitySchedule{9, "自由", "d9", {}, "", {}});
    const auto domains = Schedule::BuildDomains(activities);
    ASSERT_EQ(domains.size(), 4u) << "one entry per window; an activity without windows has none";
    // Each row is id, start hour, end hour. Activities 4 and 1 both start at 6, so the earlier
    // end, 7 before 8, decides; 22~6 comes last because its start counts, not its early end.
    const int order[][3] = {{4, 6, 7}, {1, 6, 8}, {1, 20, 22}, {3, 22, 6}};
    for (size_t i = 0; i < domains.size(); ++i) {
        EXPECT_EQ(domains[i].id, order[i][0]) << i;
        EXPECT_EQ(domains[i].timeline.startTime, order[i][1]) << i;
        EXPECT_EQ(domains[i].timeline.endTime, order[i][2]) << i;
    }
    EXPECT_EQ(Schedule::HoursText(domains[3].timeline), "22:00 - 06:00");

    // Value and max are minutes. For 22~6 the length is 8 hours, or 480; at 2:15 the hours past
    // midnight are added on, 2 + 24 - 22 = 4 hours and 15 minutes, or 255. Both windows give 0 at
    // their start, but only the one past midnight turns the animation off there.
    struct Case {
        TimeManager::Timeline window;
        int hour, minute;
        float value, max;
        bool animate;
    } cases[] = {
        {{22, 6}, 23, 30, 90, 480, true}, {{22, 6}, 2, 15, 255, 480, true}, {{22, 6}, 22, 0, 0, 480, false},
        {{8, 20}, 9, 5, 65, 720, true},   {{8, 20}, 8, 0, 0, 720, true},
    };
    for (const auto& c : cases) {
        const auto bar = Schedule::Bar(c.window, c.hour, c.minute);
        EXPECT_FLOAT_EQ(bar.value, c.value) << c.hour << ":" << c.minute;
        EXPECT_FLOAT_EQ(bar.max, c.max) << c.hour << ":" << c.minute;
        EXPECT_EQ(bar.animate, c.animate) << c.hour << ":" << c.minute;
    }
}

// The limit is exclusive: 5:54 still moves and 5:55 doesn't. 23:30 is night too, but it lies
// before midnight and so doesn't move.
TEST(NightToDayClock, OnlyTheNightBefore555MovesTheClock) {
    struct Case {
        int hour, minute;
        bool moves;
    } cases[] = {{0, 0, true},   {2, 10, true}, {5, 54, true},  {5, 55, false},
                 {5, 59, false}, {6, 0, false}, {14, 0, false}, {23, 30, false}};
    for (const auto& c : cases)
        EXPECT_EQ(NightToDay::MovesClock(c.hour, c.minute), c.moves) << c.hour << ":" << c.minute;
}

class NightAndSchedule : public ::testing::Test {
protected:
    // A fixed wait of 420 frames for the cases where the popup is closed before or without the
    // advert's answer, so its closing can't serve as the signal to wait for.
    static constexpr int kAdvertFrames = 60 * 7;
    void SetUp() override {
        ASSERT_TRUE(game.Load());
        ASSERT_TRUE(game.LoadAdvert());
    }
    engine::ui::Popup* Popup(const char* name) { return PopUpManager::GetInstance()->GETPopUI(name); }
    NightToDay* Night() { return Popup(UIConst::Popup_NightToDay)->GetNode()->GetComponent<NightToDay>(); }
    // Opens the popup by the same event the game uses, then steps 30 frames before the test
    // touches it.
    void Open(const char* name) {
        EventManager::Get().OnPopUI.BroadCastEvent(std::string(name));
        Step(30);
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) game.Engine().Step(scenario::kDt);
    }
    ScenarioGame game{":memory:", 7, 1};
};

// Both cases pay the popup's _income; only the clock differs. From 2:10 it jumps to 5:55, while
// from 5:57 it just runs on.
TEST_F(NightAndSchedule, TheNightAdvertEndsTheNightOnceAndNeverMovesTheClockBack) {
    auto* tm = TimeManager::GetInstance();
    // Minutes since midnight, so times in different hours compare as plain numbers: 5:57 is 357
    // and the upper limit of 7:00 is 420.
    auto minuteOfDay = [tm] { return tm->GetCurrentHour() * 60 + tm->GetCurrentMinute(); };
    auto closed = [&] { return !Popup(UIConst::Popup_NightToDay)->IsShowing(); };
    struct Case {
        int hour, minute;
        bool jumps;
    } cases[] = {{2, 10, true}, {5, 57, false}};
    for (const auto& c : cases) {
        tm->SetHourAndMinute(c.hour, c.minute);
        Open(UIConst::Popup_NightToDay);
        // The reward and the money are both read before the advert starts, so the later difference
        // is what the skip paid.
        const float reward = Night()->_income;
        EXPECT_GT(reward, 0);
        const float money = game.Data().GetMoney();
        ASSERT_TRUE(Actions::SkipNight().Ok());
        EXPECT_EQ(Actions::SkipNight().refusal, Actions::Refusal::NotOpen)
            << "a second press while the advert plays";
        // Taken while the advert is still playing. The clock may tick on until the popup closes,
        // so the check below asks for no earlier time rather than the same one.
        const int before = minuteOfDay();
        // The popup closes with the advert's answer.
        ASSERT_TRUE(game.Engine().RunUntil(closed, scenario::kDt, 10));
        if (c.jumps) {
            EXPECT_EQ(tm->GetCurrentHour(), 5) << c.hour << ":" << c.minute;
            // The minute of slack allows for the clock ticking between the jump and this check.
            EXPECT_NEAR(tm->GetCurrentMinute(), 55, 1) << c.hour << ":" << c.minute;
        } else {
            EXPECT_GE(minuteOfDay(), before) << "from 5:55 on the clock is never set back";
            EXPECT_LT(minuteOfDay(), 7 * 60);
        }
        Step(60);  // the money lands with its effect
        EXPECT_NEAR(game.Data().GetMoney() - money, reward, 5)
            << c.hour << ":" << c.minute;  // by day students pay too
    }
    // Five game minutes after 5:55 the day begins.
    tm->SetHourAndMinute(2, 10);
    Open(UIConst::Popup_NightToDay);
    ASSERT_TRUE(Actions::SkipNight().Ok());
    ASSERT_TRUE(game.Engine().RunUntil(closed, scenario::kDt, 10));
    ASSERT_EQ(tm->GetCurrentHour(), 5);
    Step(60 * 11);
    EXPECT_EQ(tm->GetCurrentHour(), 6);

    // Closed while the advert played: the late answer pays nothing and leaves the clock.
    tm->SetHourAndMinute(1, 0);
    Open(UIConst::Popup_NightToDay);
    const float money = game.Data().GetMoney();
    ASSERT_TRUE(Actions::SkipNight().Ok());
    // Closes the popup directly while its advert is still pending; the frames stepped next give
    // the late answer time to arrive.
    Night()->OnClose();
    Step(kAdvertFrames);
    EXPECT_EQ(tm->GetCurrentHour(), 1);
    EXPECT_NEAR(game.Data().GetMoney(), money, 1);

    // During a tutorial step the button only closes the popup.
    GuideManager::IsRunning() = true;
    Open(UIConst::Popup_NightToDay);
    ASSERT_TRUE(Actions::SkipNight().Ok());
    Step(kAdvertFrames);
    // The clock still stands in the hour set before the previous case, so neither case jumped to
    // 5:55.
    EXPECT_EQ(tm->GetCurrentHour(), 1);
    EXPECT_FALSE(Popup(UIConst::Popup_NightToDay)->IsShowing());
    GuideManager::IsRunning() = false;
}

TEST_F(NightAndSchedule, TheScheduleListsTheCampusWindowsAndTheRunningActivity) {
    auto* tm = TimeManager::GetInstance();
    Open(UIConst::Popup_Schedule);
    auto* schedule = Popup(UIConst::Popup_Schedule)->GetNode()->GetComponent<Schedule>();
    ASSERT_NE(schedule, nullptr);
    tm->SetHourAndMinute(23, 30);
    // The clock was changed after the popup opened, so the running activity is worked out again
    // here before it is read.
    schedule->UpdateRunning();
    const auto expected =
        Schedule::BuildDomains(Ondo::Data::GameConfigManager::instance().ActivitySchedule());
    // _domains and _items run in parallel: the card at index i shows the window at index i, which
    // is what the loop below relies on.
    ASSERT_EQ(schedule->_domains.size(), expected.size());
    ASSERT_EQ(schedule->_items.size(), expected.size());
    auto text = [](engine::Node* n, const char* path) {
        return n->Find(path)->GetComponent<engine::ui::Label>()->text;
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(text(schedule->_items[i], "Title"), expected[i].name);
        EXPECT_EQ(text(schedule->_items[i], "Time"), Schedule::HoursText(expected[i].timeline));
    }
    // Sleeping runs from 22 to 6 on the first campus: 90 of its 480 minutes have passed.
    EXPECT_EQ(schedule->_curScheduleId, static_cast<int>(TimeManager::ScheduleType::ShuiJiao));
    EXPECT_EQ(schedule->TimeText->text, "23:30");
    EXPECT_FLOAT_EQ(schedule->TimeProgressor->maxValue, 480);
    EXPECT_NEAR(schedule->TimeProgressor->Target(), 90, 1);
    EXPECT_EQ(text(schedule->CurTargetScheduleItem, "Title"), schedule->TitleText->text);

    // The main screen shows the icons of the activities open this hour: sleeping, not classes.
    auto* hud = game.Engine().FindObjectOfType<UIMainUICtrl>();
    ASSERT_NE(hud, nullptr);
    // Gives the main screen two frames to take up the new hour before its icons are read.
    Step(2);
    EXPECT_TRUE(hud->GetNode()->Find("LeftTop/WorkIcon/ShuiJiao")->ActiveSelf());
    EXPECT_FALSE(hud->GetNode()->Find("LeftTop/WorkIcon/ShangKe")->ActiveSelf());

    // Two cards more than windows (left from a campus with more): the surplus goes.
    auto& root = engine::ui::UIRoot::Of(game.Engine());
    // The extra cards are made from the real template under the real ScrollView and added to
    // _items, so the schedule treats them as its own.
    for (int i = 0; i < 2; ++i)
        schedule->_items.push_back(root.InstantiateTemplate(Schedule::kItemTemplate, schedule->ScrollView));
    // The Ref turns false once its node is destroyed, where a raw pointer would dangle. It is
    // taken before the reset because the reset drops the card from _items.
    engine::Ref<engine::Node> surplus(schedule->_items.back());
    EventManager::Get().OnResetUI.BroadCastEvent();
    EXPECT_EQ(schedule->_items.size(), expected.size());
    // The list shrinks at once, but the node itself is checked only after two more frames.
    Step(2);
    EXPECT_FALSE(surplus) << "the surplus card is destroyed";
}

}  // namespace
