// Pay for time away and double income on the real campus: the capped and full forms, one payment per
// absence, late advert answers, the stored cap, the views of a day and the top bar's timer.
#include <gtest/gtest.h>

#include <chrono>

#include "ads/AdManager.h"
#include "foundation/EventManager.h"
#include "foundation/TimeUtil.h"
#include "scenario/ScenarioFixture.h"
#include "state/OfflineTime.h"
#include "time/DoubleIncome.h"
#include "time/DoubleIncomeTimer.h"
#include "time/OfflineIncome.h"
#include "time/OfflineProfit.h"
#include "ui/PopUpManager.h"
#include "ui/UIConst.h"

namespace {

using namespace std::chrono_literals;
using Managers::DoubleIncomeTimer;
using Managers::OfflineIncome;
using scenario::ScenarioGame;

class TimeMoney : public ::testing::Test {
protected:
    // Long enough for the simulated advert to play and answer.
    static constexpr int kAdvertFrames = 60 * 7;
    void SetUp() override {
        game.BuildCampus();
        ASSERT_TRUE(game.Load());
        TimeUtil::ServerTime() = LocalDateTime{2025, 6, 1, 10, 0, 0, 0};
        // An advert ready to show.
        auto* ads = Managers::AdManager::GetInstance();
        ads->LoadRewardAd();
        ASSERT_TRUE(game.Engine().RunUntil([&] { return ads->IsRewardLoaded(); }, scenario::kDt, 10));
    }
    void AwayFor(std::chrono::seconds away) {
        auto now = game.Engine().GetClock().Now();
        game.Data().SetOfflineTime(Ondo::Data::OfflineTime::Encode(now - away));
    }
    engine::ui::Popup* Popup(const char* name) { return PopUpManager::GetInstance()->GETPopUI(name); }
    OfflineProfit* Offline() { return Popup(UIConst::Popup_OfflineProfit)->GetNode()->GetComponent<OfflineProfit>(); }
    DoubleIncome* Double() { return Popup(UIConst::Popup_DoubleIncome)->GetNode()->GetComponent<DoubleIncome>(); }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) game.Engine().Step(scenario::kDt);
    }
    std::string Text(engine::ui::Popup* p, const char* path) {
        return p->GetNode()->Find(path)->GetComponent<engine::ui::Label>()->text;
    }
    ScenarioGame game;
};

TEST_F(TimeMoney, AbsenceIsCappedAtAnHourAndPaidOnce) {
    struct Case {
        const char* name;
        std::chrono::seconds away;
        bool capped;
        int paid;
    } cases[] = {
        {"two hours away", 7200s, true, 3600},
        {"forty minutes away", 2400s, false, 2400},
    };
    for (const auto& c : cases) {
        AwayFor(c.away);
        const auto due = OfflineIncome::Compute();
        EXPECT_EQ(due.capped, c.capped) << c.name;
        EXPECT_EQ(due.paidSeconds, c.paid) << c.name;
        EXPECT_FLOAT_EQ(due.hours, 1.f) << c.name;
        auto* popup = Popup(UIConst::Popup_OfflineProfit);
        PopUpManager::GetInstance()->showUI(popup);
        Step(20);
        const std::string tip = Text(popup, "offlineTip");
        if (c.capped)
            EXPECT_EQ(tip, "你已离开" + TimeUtil::TimeFormat(7200) + "，仅获得1小时收入") << c.name;
        else
            EXPECT_EQ(tip, "你已离开" + TimeUtil::TimeFormat(2400) + "，获得100%收入") << c.name;
        EXPECT_EQ(Text(popup, "maxTimeTipText"), "最多1小时");
        const float income = game.Data().GetOfflineIncome(c.paid);
        EXPECT_FLOAT_EQ(OfflineIncome::instance().Income(), income) << c.name;

        const float money = game.Data().GetMoney();
        Offline()->OnClose();
        Offline()->OnClose();  // a second click finds nothing due
        Step(120);             // the money lands with its effect
        EXPECT_NEAR(game.Data().GetMoney() - money, income, 0.01f) << c.name;
        // The collection is the new offline moment: reopening pays nothing more.
        EXPECT_EQ(OfflineIncome::Compute().paidSeconds, 0) << c.name;
        Step(20);
    }
}

TEST_F(TimeMoney, TheAdvertDoublesOnlyWhileThePopupIsOpen) {
    AwayFor(2400s);
    auto* popup = Popup(UIConst::Popup_OfflineProfit);
    PopUpManager::GetInstance()->showUI(popup);
    Step(20);
    const float income = OfflineIncome::instance().Income();
    float money = game.Data().GetMoney();
    Offline()->WatchAd();
    Step(kAdvertFrames);
    // The advert plays for seconds, in which an hour's income or wages may come.
    EXPECT_NEAR(game.Data().GetMoney() - money, 2 * income, 0.2f * income);

    // Collected plainly while the advert played: the late answer pays nothing more.
    AwayFor(2400s);
    PopUpManager::GetInstance()->showUI(popup);
    Step(20);
    money = game.Data().GetMoney();
    const float again = OfflineIncome::instance().Income();
    Offline()->WatchAd();
    Offline()->OnClose();
    Step(kAdvertFrames);
    EXPECT_NEAR(game.Data().GetMoney() - money, again, 0.2f * again);
    EXPECT_FALSE(OfflineIncome::instance().IsDue());
}

TEST_F(TimeMoney, DoubleIncomeViewsCapAndDiamonds) {
    auto& data = game.Data();
    auto* timer = DoubleIncomeTimer::GetInstance();
    data.SetDoubleIncomeTime(6400);
    timer->AddTime();
    EXPECT_EQ(data.GetDoubleIncomeTime(), 7200);

    data.SetDoubleIncomeTime(0);
    data.GetMapData().doubleIncomeAdTimes = 0;
    const int diamonds = data.GetDiamond();
    int views = 0;
    while (timer->AddTime().Ok()) ++views;
    EXPECT_EQ(views, 9);
    EXPECT_EQ(data.GetDoubleIncomeTime(), 7200);
    Step(120);  // the diamonds land with their effect
    EXPECT_EQ(data.GetDiamond(), diamonds + 3 * 50);

    // A new server day resets the count.
    TimeUtil::ServerTime() = LocalDateTime{2025, 6, 2, 10, 0, 0, 0};
    EXPECT_TRUE(timer->CanAddTime().Ok());
}

TEST_F(TimeMoney, TheCountdownEndsWithOneEmptyText) {
    std::vector<std::string> texts;
    auto sub = EventManager::Get().OnShowDoubleIncomeTime.Subscribe(
        FHandler<const std::string&>::Make(this, "t", [&](const std::string& t) { texts.push_back(t); }));
    game.Data().SetDoubleIncomeTime(3);
    Step(60 * 6 / 4 + 10);  // the scenario runs at four times speed
    sub->Release();
    EXPECT_EQ(game.Data().GetDoubleIncomeTime(), 0);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string{}), 1);
    EXPECT_EQ(texts.back(), "");
    EXPECT_EQ(DoubleIncomeTimer::TimeFormat(3700), "01<Size=16>小时</Size>01<Size=16>分</Size>");
    EXPECT_EQ(DoubleIncomeTimer::TimeFormat(60), "60<Size=16>秒</Size>");
    EXPECT_EQ(DoubleIncomeTimer::TimeFormat(61), "01<Size=16>分</Size>01<Size=16>秒</Size>");

    // -1 ("not set") counts as nothing and is never stored below 0.
    game.Data().SetDoubleIncomeTime(-1);
    Step(120);
    EXPECT_EQ(game.Data().GetDoubleIncomeTime(), -1);
    EXPECT_EQ(DoubleIncomeTimer::Seconds(), 0);
}

TEST_F(TimeMoney, ThePanelsAdvertAddsFifteenMinutesOnce) {
    auto* popup = Popup(UIConst::Popup_DoubleIncome);
    PopUpManager::GetInstance()->showUI(popup);
    Step(20);
    game.Data().SetDoubleIncomeTime(0);
    Double()->WatchAd();
    Step(kAdvertFrames);
    EXPECT_NEAR(game.Data().GetDoubleIncomeTime(), 900, 90);  // counting down while the advert plays
    // Closed before the answer: nothing is added.
    Double()->WatchAd();
    popup->Hide(true);
    Step(kAdvertFrames);
    EXPECT_LT(game.Data().GetDoubleIncomeTime(), 900);
}

}  // namespace
