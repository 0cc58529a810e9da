// Campus cards, unlocking and switching on the real campuses.
#include <gtest/gtest.h>

#include "config/GameConfigManager.h"
#include "foundation/EventManager.h"
#include "progression/MapActions.h"
#include "scenario/ScenarioFixture.h"
#include "startup/ChangeScene.h"
#include "time/DoubleIncomeTimer.h"
#include "ui/PopUpManager.h"
#include "ui/UIConst.h"

namespace {

using Actions::MapCardState;
using Constant::MapID;
using scenario::ScenarioGame;

class Maps : public ::testing::Test {
protected:
    // The campus is built before the game loads, and a failed load stops the test here.
    void SetUp() override {
        game.BuildCampus();
        ASSERT_TRUE(game.Load());
    }
    // This hands out the live row of the shared config, so a price or star limit written through
    // it is what the actions read next.
    Ondo::Data::MapConfig& Row(MapID id) { return *Ondo::Data::GameConfigManager::instance().MapConfig.Get(id); }
    // Spending the whole balance and then adding m sets an exact amount, whatever the save held.
    void Money(float m) {
        game.Data().CostMoney(game.Data().GetMoney());
        game.Data().AddMoney(m);
    }
    ScenarioGame game;
};

TEST_F(Maps, CardStatesFollowStarsMoneyAndLock) {
    auto& chuShi = Row(MapID::ChuShi);
    // The star limits are taken relative to the save's own total: one star more is merely Closed,
    // whereas 99999 counts as Unreachable.
    const float stars = game.Data().GetTotalStar();
    struct Case {
        const char* name;
        float needStar;
        float cost;
        float money;
        int unlocked;
        MapCardState want;
    } cases[] = {
        {"too few stars", stars + 1, 100, 1000, 0, MapCardState::Closed},
        {"enough stars, too little money", 0, 2000, 1000, 0, MapCardState::Closed},
        {"enough of both", 0, 100, 1000, 0, MapCardState::Unlockable},
        {"unlocked", 0, 100, 0, 1, MapCardState::Unlocked},
        {"out of reach", 99999, 100, 1000, 0, MapCardState::Unreachable},
    };
    // Limit, cost, balance and lock flag are all written for each case, so none inherits from the
    // one before. The unlocked case has no money against a cost of 100, which shows that the flag
    // outranks the price.
    for (const auto& c : cases) {
        chuShi.needStar = static_cast<int>(c.needStar);
        chuShi.unlockCost = c.cost;
        Money(c.money);
        game.Data().GetMapData(MapID::ChuShi).isUnLocked = c.unlocked;
        EXPECT_EQ(Actions::GetMapCardState(MapID::ChuShi), c.want) << c.name;
    }
    EXPECT_EQ(Actions::GetMapCardState(MapID::QingBei), MapCardState::Current);
}

TEST_F(Maps, UnlockRechecksMoneyAtTheClick) {
    auto& chuShi = Row(MapID::ChuShi);
    chuShi.needStar = 0;
    chuShi.unlockCost = 1000;
    Money(1500);
    ASSERT_EQ(Actions::GetMapCardState(MapID::ChuShi), MapCardState::Unlockable);
    // The money falls while the card is shown.
    Money(400);
    // At 400 against a cost of 1000 the unlock is refused and nothing is taken. With 1500 it goes
    // through and leaves 500, and the repeated call must leave that 500 alone.
    EXPECT_FALSE(Actions::UnlockMap(MapID::ChuShi).Ok());
    EXPECT_FLOAT_EQ(game.Data().GetMoney(), 400);
    EXPECT_NE(game.Data().GetMapData(MapID::ChuShi).isUnLocked, 1);
    Money(1500);
    EXPECT_TRUE(Actions::UnlockMap(MapID::ChuShi).Ok());
    EXPECT_FLOAT_EQ(game.Data().GetMoney(), 500);
    EXPECT_FALSE(Actions::UnlockMap(MapID::ChuShi).Ok()) << "already unlocked";
    EXPECT_FLOAT_EQ(game.Data().GetMoney(), 500);
}

TEST_F(Maps, SwitchesBothWaysAndASecondRequestIsIgnored) {
    game.Data().UnLockMap(MapID::ChuShi);
    // The two campuses get different countdowns, 600 there and 0 here, so the checks after the
    // switch can tell which one is being counted down.
    game.Data().GetMapData(MapID::ChuShi).doubleIncomeTime = 600;
    game.Data().SetDoubleIncomeTime(0);
    EXPECT_FALSE(Actions::SwitchMap(MapID::QingBei).Ok()) << "already there";
    ASSERT_TRUE(Actions::SwitchMap(MapID::ChuShi).Ok());
    game.Engine().Step(scenario::kDt);
    EXPECT_FALSE(Actions::SwitchMap(MapID::ChuShi).Ok()) << "a switch is running";
    // Even a request that skips the check does not retarget the running switch.
    EventManager::Get().OnShowChangeScene.BroadCastEvent(MapID::QingBei);
    auto* change = PopUpManager::GetInstance()->GETPopUI(UIConst::Popup_ChangeScene)->GetNode()->GetComponent<ChangeScene>();
    // The target is still the first campus asked for, although the broadcast named another.
    EXPECT_EQ(change->_nextId, MapID::ChuShi);
    // Both conditions are awaited, the end of the change and the new campus id, before anything is
    // read from the new campus.
    ASSERT_TRUE(game.Engine().RunUntil([&] { return change->Finished() && Global::curMapID() == MapID::ChuShi; },
                                       scenario::kDt, 120));
    // The countdown reads the new campus.
    game.RunHours(0.5);
    EXPECT_LT(game.Data().GetMapData(MapID::ChuShi).doubleIncomeTime, 600);
    EXPECT_EQ(game.Data().GetMapData(MapID::QingBei).doubleIncomeTime, 0);

    // Going back also proves that the first switch no longer counts as running. The same popup
    // pointer serves both waits, so the popup has to outlive a campus change.
    ASSERT_TRUE(Actions::SwitchMap(MapID::QingBei).Ok());
    ASSERT_TRUE(game.Engine().RunUntil([&] { return change->Finished() && Global::curMapID() == MapID::QingBei; },
                                       scenario::kDt, 120));
}

}  // namespace
