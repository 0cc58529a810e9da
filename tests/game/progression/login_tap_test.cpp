// The coin pile and the seven-day login on the real campus: what a tap pays after a pause, the
// accepted pace and the rest after a burst; today's reward, its double for an advert, one claim per
// showing, the day counted with its credit, and late adverts that pay nothing.
#include <gtest/gtest.h>

#include <chrono>

#include "ads/AdManager.h"
#include "cards/CardSystem.h"
#include "config/GameConfigManager.h"
#include "foundation/EventManager.h"
#include "progression/BonusActions.h"
#include "progression/SevenDayLogin.h"
#include "progression/TapMoney.h"
#include "scenario/ScenarioFixture.h"
#include "ui/PopUpManager.h"
#include "ui/UIConst.h"

namespace {

using namespace std::chrono_literals;
using scenario::ScenarioGame;

TEST(TapMoneyPay, APausePaysHalfACoinASecondWithinOneAndTwoHundred) {
    struct Case {
        double waited;
        float pay;
    } cases[] = {{0, 1}, {0.2, 1}, {2, 1}, {3, 1}, {10, 5}, {11, 5}, {399, 199}, {600, 200}, {1e9, 200}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Objects::TapMoney::Payment(c.waited), c.pay) << c.waited;
}

class LoginAndTap : public ::testing::Test {
protected:
    static constexpr int kAdvertFrames = 60 * 7;
    void SetUp() override {
        ASSERT_TRUE(game.Load());
        ASSERT_TRUE(game.LoadAdvert());
        // Campus income must not blur what is paid: nobody earns in the bare first campus at night.
        TimeManager::GetInstance()->SetHourAndMinute(2, 0);
    }
    engine::ui::Popup* Login() { return PopUpManager::GetInstance()->GETPopUI(UIConst::Popup_SevenLogin); }
    SevenDayLogin* Ctrl() { return Login()->GetNode()->GetComponent<SevenDayLogin>(); }
    void OpenLogin(int loginDays) {
        game.Data().GetData().loginDays = loginDays;
        EventManager::Get().OnPopUI.BroadCastEvent(std::string(UIConst::Popup_SevenLogin));
        Step(30);
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) game.Engine().Step(scenario::kDt);
    }
    ScenarioGame game{":memory:", 7, 1};
};

TEST_F(LoginAndTap, TapsPayAtTheirPaceAndThePileRestsAfterABurst) {
    auto* pile = game.Engine().FindObjectOfType<Objects::TapMoney>();
    ASSERT_NE(pile, nullptr) << "every campus has its coin pile";
    auto& clock = game.Engine().GetClock();
    clock.SetNow(clock.Now());
    auto tap = [&](std::chrono::milliseconds after) {
        clock.Advance(after);
        const float before = game.Data().GetMoney();
        const bool ok = Actions::TapMoney().Ok();
        return ok ? game.Data().GetMoney() - before : -1.f;
    };
    pile->_preTapTime = clock.Now();
    EXPECT_FLOAT_EQ(tap(200ms), 1);
    Step(10);
    EXPECT_FLOAT_EQ(tap(200ms), 1) << "two taps 0.2 s apart pay 1 each";
    Step(10);
    EXPECT_FLOAT_EQ(tap(10s), 5);
    Step(10);
    EXPECT_FLOAT_EQ(tap(600s), 200);
    EXPECT_FLOAT_EQ(tap(0ms), -1) << "a tap within 0.15 s of the last accepted one is refused";

    // A burst: the 202nd accepted tap still pays, then the pile is gone for five minutes.
    pile->_tapCount = 0;
    Step(10);
    int accepted = 0;
    while (!pile->Resting() && accepted < 300) {
        if (tap(0ms) > 0) ++accepted;
        Step(10);
    }
    EXPECT_EQ(accepted, 202);
    EXPECT_FALSE(pile->GetNode()->Find("money")->ActiveSelf());
    EXPECT_EQ(Actions::CanTapMoney().refusal, Actions::Refusal::NotReady);
    // Five minutes of game time, quickly.
    game.Engine().GetTime().timeScale = 50;
    Step(60 * 299 / 50);
    EXPECT_TRUE(pile->Resting());
    Step(60 * 2);
    game.Engine().GetTime().timeScale = 1;
    EXPECT_FALSE(pile->Resting());
    EXPECT_TRUE(pile->GetNode()->Find("money")->ActiveSelf());
    EXPECT_EQ(pile->_tapCount, 0);
    EXPECT_TRUE(Actions::CanTapMoney().Ok());
}

TEST_F(LoginAndTap, TodaysRewardIsClaimedOncePlainOrDoubledAndCountsWithItsCredit) {
    const auto& rows = Ondo::Data::GameConfigManager::instance().SevenDayLoginConfigs;
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(SevenDayLogin::TodayConfig(9), &rows.back()) << "from the eighth day on, the last day's reward";
    EXPECT_EQ(SevenDayLogin::TodayConfig(2), &rows[2]);

    // Day 3 gives diamonds: plain once, a second press changes nothing.
    ASSERT_EQ(rows[2].rewardType, 1);
    OpenLogin(2);
    int diamonds = game.Data().GetDiamond();
    ASSERT_TRUE(Actions::ClaimLogin(false).Ok());
    EXPECT_EQ(Actions::ClaimLogin(true).refusal, Actions::Refusal::NotClaimable)
        << "the first press disables both";
    EXPECT_FALSE(Ctrl()->mAdGetButton->interactable);
    EXPECT_EQ(game.Data().GetData().loginDays, 2) << "the day counts with the credit, not before";
    Step(60);
    EXPECT_EQ(game.Data().GetDiamond() - diamonds, rows[2].count);
    EXPECT_EQ(game.Data().GetData().loginDays, 3);
    Step(120);
    EXPECT_FALSE(Login()->IsShowing()) << "the popup closes two seconds after the claim";

    // Day 2 gives card shards: the advert doubles them.
    ASSERT_EQ(rows[1].rewardType, 2);
    const int card = rows[1].rewardId[0];
    game.Data().GetData().CardSaveDic.erase(card);
    OpenLogin(1);
    ASSERT_TRUE(Actions::ClaimLogin(true).Ok());
    EXPECT_EQ(Actions::ClaimLogin(false).refusal, Actions::Refusal::NotClaimable);
    ASSERT_TRUE(
        game.Engine().RunUntil([&] { return game.Data().GetData().loginDays == 2; }, scenario::kDt, 10));
    const auto& owned = game.Data().GetData().CardSaveDic;
    ASSERT_TRUE(owned.count(card));
    const auto* row = Ondo::Data::GameConfigManager::instance().CardConfigDic.Get(card);
    const auto [lv, chip] = CardSystem::GetLvUpLvAndChip(0, 0, 2 * rows[1].count, row->chipFactor);
    EXPECT_EQ(owned.at(card).curLv, lv);
    EXPECT_EQ(owned.at(card).curChip, chip);
    EXPECT_EQ(game.Data().GetData().loginDays, 2);

    // A failed advert gives the buttons back; one that answers after the popup closed pays nothing.
    ASSERT_TRUE(game.Engine().RunUntil([&] { return !Login()->IsShowing(); }, scenario::kDt, 10));
    ASSERT_TRUE(game.LoadAdvert());
    OpenLogin(3);
    ASSERT_TRUE(Actions::ClaimLogin(true).Ok());
    EXPECT_FALSE(Ctrl()->mGetButton->interactable);
    Ctrl()->WatchFailed(1, 5, 0, "");
    EXPECT_TRUE(Ctrl()->mGetButton->interactable);
    EXPECT_TRUE(Actions::CanClaimLogin(false).Ok());
    Step(kAdvertFrames);  // the real answer of that advert comes too, and is ignored
    EXPECT_EQ(game.Data().GetData().loginDays, 3);
    ASSERT_TRUE(game.LoadAdvert());
    const float money = game.Data().GetMoney();
    ASSERT_TRUE(Actions::ClaimLogin(true).Ok());
    Login()->Hide();
    Step(kAdvertFrames);
    EXPECT_NEAR(game.Data().GetMoney(), money, 0.5f);
    EXPECT_EQ(game.Data().GetData().loginDays, 3);
}

}  // namespace
