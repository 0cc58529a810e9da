// The building, level-up and staff actions on the small world campus (see WorldFixture.h): what each
// takes and broadcasts, and that a refusal changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cards/CardSystem.h"
#include "foundation/Global.h"
#include "game/world/WorldFixture.h"
#include "progression/BuildActions.h"
#include "progression/LevelUpActions.h"
#include "progression/StaffActions.h"

namespace {

using namespace world_test;
using Actions::Check;
using Actions::Refusal;
using Constant::BuildingID;
using Constant::RoleID;

// Cashier posts need a built shop with a bought counter.
void OpenShopInSave(Ondo::Data::GameDataManager& data) {
    // The fields are written straight into the save, so no price is paid and no event is sent. All
    // three are needed: building, room and a counter at level 1.
    auto* shop = data.GetBuildingData(BuildingID::Shop, 0);
    shop->isBuilt = 1;
    shop->rooms[0].isBuilt = 1;
    shop->rooms[0].items[0].Lv = 1;
}

class PlayerActions : public WorldTest {
protected:
    void SetUp() override { StartCampus(); }
};

// One row of the table: setUp prepares the save, act performs a single action, and the rest is
// what must come back. The price is the one quoted by the Check, which a refusal may still carry.
struct Case {
    std::string name;
    std::function<void(Ondo::Data::GameDataManager&)> setUp;
    std::function<Check()> act;
    Refusal refusal;
    float price;
    // Broadcasts of OnBuildingCreate, OnRoomCreate, OnItemLevelUp, OnGuYong, OnJieGu.
    std::array<int, 5> events;
};

// Each row runs on a fresh game. The save is copied and the counters attached after setUp, then
// the action runs once, and its refusal, quoted price, broadcasts and effect on the save are
// compared.
TEST_F(PlayerActions, TakeTheirPriceAndBroadcastOnceOrRefuseAndChangeNothing) {
    auto none = [](Ondo::Data::GameDataManager&) {};
    // The amount is captured by value, so the returned function stays valid after this call and
    // can be stored in the table.
    auto money = [](float m) {
        return [m](Ondo::Data::GameDataManager& d) { d.GetData().money = m; };
    };
    // Refusals differ in the price they quote. A built building still quotes its 500 and a bed
    // short of money its 10, while an unknown id or an item at the top quotes 0. An empty event
    // list means five zeros, so no broadcast at all.
    const std::vector<Case> cases = {
        {"build the shop", none, [] { return Actions::BuildBuilding(BuildingID::Shop, 0); }, Refusal::None, 800,
         {1, 0, 0, 0, 0}},
        {"build a built building", none, [] { return Actions::BuildBuilding(BuildingID::Dormitory, 0); },
         Refusal::Built, 500, {}},
        {"build a building the campus lacks", none, [] { return Actions::BuildBuilding(BuildingID::Shop, 3); },
         Refusal::UnknownId, 0, {}},
        {"build the shop short of money", money(799), [] { return Actions::BuildBuilding(BuildingID::Shop, 0); },
         Refusal::TooLittleMoney, 800, {}},
        // One bedroom built in dormitory 0: 2.5^0 x 100 x 5^0.
        {"build the next bedroom", none, [] { return Actions::BuildRoom(BuildingID::Dormitory, 0, 1); },
         Refusal::None, 100, {0, 1, 0, 0, 0}},
        {"build a bedroom out of turn", none, [] { return Actions::BuildRoom(BuildingID::Dormitory, 0, 2); },
         Refusal::NotNext, 100, {}},
        {"build a built room", none, [] { return Actions::BuildRoom(BuildingID::Dormitory, 0, 0); },
         Refusal::Built, 100, {}},
        {"build a room of an unbuilt building", none, [] { return Actions::BuildRoom(BuildingID::Shop, 0, 0); },
         Refusal::NotBuilt, 300, {}},
        {"build a room past the last", none, [] { return Actions::BuildRoom(BuildingID::Teaching, 0, 3); },
         Refusal::UnknownId, 0, {}},
        {"build the toilet after the classrooms", none,
         [] { return Actions::BuildRoom(BuildingID::Teaching, 0, 2); }, Refusal::None, 50, {0, 1, 0, 0, 0}},
        {"buy an unbought bed", none, [] { return Actions::LevelUpItem(BuildingID::Dormitory, 0, 0, 1); },
         Refusal::None, 10, {0, 0, 1, 0, 0}},
        {"raise a bed to level 2", none, [] { return Actions::LevelUpItem(BuildingID::Dormitory, 0, 0, 0); },
         Refusal::None, 20, {0, 0, 1, 0, 0}},
        {"raise a desk at the top", none, [] { return Actions::LevelUpItem(BuildingID::Teaching, 0, 1, 1); },
         Refusal::TopLevel, 0, {}},
        {"raise a desk saved above the top",
         [](Ondo::Data::GameDataManager& d) { d.GetItemData(BuildingID::Teaching, 0, 1, 1)->Lv = 9; },
         [] { return Actions::LevelUpItem(BuildingID::Teaching, 0, 1, 1); }, Refusal::TopLevel, 0, {}},
        {"raise an item the room lacks", none, [] { return Actions::LevelUpItem(BuildingID::Dormitory, 0, 0, 5); },
         Refusal::UnknownId, 0, {}},
        {"buy a bed in an unbuilt room", none, [] { return Actions::LevelUpItem(BuildingID::Dormitory, 0, 1, 0); },
         Refusal::NotBuilt, 10, {}},
        {"buy a bed short of money", money(5), [] { return Actions::LevelUpItem(BuildingID::Dormitory, 0, 0, 1); },
         Refusal::TooLittleMoney, 10, {}},
        {"hire a cashier", OpenShopInSave, [] { return Actions::Hire(RoleID::ShouYinYuan, 0); }, Refusal::None, 100,
         {0, 0, 0, 1, 0}},
        {"hire a cashier into an unbuilt shop", none, [] { return Actions::Hire(RoleID::ShouYinYuan, 0); },
         Refusal::NotBuilt, 100, {}},
        {"hire a second cashier for one post",
         [](Ondo::Data::GameDataManager& d) {
             // The shop is opened first, otherwise the refusal would be NotBuilt. The one worker
             // then fills its only post, which leaves NoFreePost as the reason.
             OpenShopInSave(d);
             d.GetBuildingData(BuildingID::Shop, 0)->workers = {4};
         },
         [] { return Actions::Hire(RoleID::ShouYinYuan, 0); }, Refusal::NoFreePost, 100, {}},
        {"hire staff the player does not hire", none, [] { return Actions::Hire(RoleID::LaoShi, 0); },
         Refusal::UnknownId, 0, {}},
        {"dismiss the cashier",
         [](Ondo::Data::GameDataManager& d) {
             // Somebody has to hold the post for a dismissal to succeed. It quotes no price and
             // sends only OnJieGu.
             OpenShopInSave(d);
             d.GetBuildingData(BuildingID::Shop, 0)->workers = {4};
         },
         [] { return Actions::Dismiss(RoleID::ShouYinYuan, 0); }, Refusal::None, 0, {0, 0, 0, 0, 1}},
        {"dismiss nobody", OpenShopInSave, [] { return Actions::Dismiss(RoleID::ShouYinYuan, 0); },
         Refusal::NobodyToDismiss, 0, {}},
    };
    for (const auto& c : cases) {
        // The case name goes into each failure message, since all the rows share the same
        // assertions.
        SCOPED_TRACE(c.name);
        // Each case on the fixture's save as loaded.
        game_.reset();
        // The old game was released first because make_unique builds the new one before the
        // assignment would destroy the old, and two games would then be alive together. The
        // options point to the fixture's own assets, so each case reads the same tables.
        game_ = std::make_unique<Game>([&] {
            GameOptions o;
            o.assetsRoot = assets_.Root();
            return o;
        }());
        StartCampus();
        // The preparation runs before the copy and the counters, so its changes are part of the
        // starting state and are not taken for effects of the action.
        c.setUp(Data());
        // This is a copy, not a reference, so it keeps the old values while the action changes the
        // live save.
        const Ondo::Data::SaveData before = Data().GetData();
        auto& ev = EventManager::Get();
        // The counters are new for each case and attached after the campus has started, so only
        // broadcasts from the action are counted.
        EventCount buildings(ev.OnBuildingCreate);
        EventCount rooms(ev.OnRoomCreate);
        EventCount items(ev.OnItemLevelUp);
        EventCount hires(ev.OnGuYong);
        EventCount dismissals(ev.OnJieGu);

        const Check check = c.act();

        EXPECT_EQ(check.refusal, c.refusal) << check.Reason();
        // The price is compared for refusals as well, since the Check carries it either way.
        EXPECT_FLOAT_EQ(check.price, c.price);
        // All five counts are compared at once, in the order given in Case, so an extra event of
        // another kind fails the row too.
        EXPECT_EQ((std::array<int, 5>{buildings.n, rooms.n, items.n, hires.n, dismissals.n}), c.events);
        if (c.refusal != Refusal::None) {
            // The whole save is compared, not just the money, so a half-applied action would show.
            // Building the shop with 799 against 800, for instance, must leave the 799 and the
            // unbuilt shop.
            EXPECT_EQ(Data().GetData(), before) << "a refusal changes nothing";
        } else if (hires.n == 0 && dismissals.n == 0) {
            // The balance is read right after the call with no frame stepped, so the price must
            // already be taken when the action returns: 800 less for the shop, 10 less for a bed.
            EXPECT_FLOAT_EQ(Data().GetMoney(), before.money - c.price);
        } else if (hires.n) {
            EXPECT_FLOAT_EQ(Data().GetMoney(), before.money - c.price) << "the staff manager charges";
        }
    }
}

TEST_F(PlayerActions, ADoneActionAppliesAndTheSameActionAgainIsRefused) {
    // The money covers the whole chain, so each refusal below comes from the state left by the
    // step before and not from the balance.
    Data().GetData().money = 5000;
    ASSERT_TRUE(Actions::BuildBuilding(BuildingID::Shop, 0).Ok());
    // The order follows the rules the actions enforce: building, then its room, then the counter,
    // and only then a cashier.
    EXPECT_EQ(Data().GetBuildingData(BuildingID::Shop, 0)->isBuilt, 1);
    EXPECT_EQ(Actions::BuildBuilding(BuildingID::Shop, 0).refusal, Refusal::Built) << "a second confirm";
    ASSERT_TRUE(Actions::BuildRoom(BuildingID::Shop, 0, 0).Ok());
    EXPECT_EQ(Actions::BuildRoom(BuildingID::Shop, 0, 0).refusal, Refusal::Built);
    // The total is taken just before the two raises. The counter goes from 0 to 2, its top, so the
    // total grows by exactly 2 and the refused third raise adds nothing.
    const int total = Data().GetMapTotalLv(Constant::MapID::QingBei);
    ASSERT_TRUE(Actions::LevelUpItem(BuildingID::Shop, 0, 0, 0).Ok());
    ASSERT_TRUE(Actions::LevelUpItem(BuildingID::Shop, 0, 0, 0).Ok());
    EXPECT_EQ(Actions::LevelUpItem(BuildingID::Shop, 0, 0, 0).refusal, Refusal::TopLevel);
    EXPECT_EQ(Data().GetItemData(BuildingID::Shop, 0, 0, 0)->Lv, 2);
    EXPECT_EQ(Data().GetMapTotalLv(Constant::MapID::QingBei), total + 2);
    ASSERT_TRUE(Actions::Hire(RoleID::ShouYinYuan, 0).Ok());
    EXPECT_EQ(Data().GetBuildingData(BuildingID::Shop, 0)->workers, std::vector<int>{4});
    EXPECT_EQ(Actions::Hire(RoleID::ShouYinYuan, 0).refusal, Refusal::NoFreePost);
    ASSERT_TRUE(Actions::Dismiss(RoleID::ShouYinYuan, 0).Ok());
    EXPECT_TRUE(Data().GetBuildingData(BuildingID::Shop, 0)->workers.empty());
}

TEST_F(PlayerActions, TheDoStepRechecksMoneyThatFellAfterTheCheck) {
    // The check stands for the price a player was shown. Leaving one coin less than that makes the
    // later call fail on its own look at the money, with no event sent and the balance untouched.
    const Check shown = Actions::CheckBuildBuilding(BuildingID::Shop, 0);
    ASSERT_TRUE(shown.Ok());
    Data().GetData().money = shown.price - 1;
    EventCount built(EventManager::Get().OnBuildingCreate);
    EXPECT_EQ(Actions::BuildBuilding(BuildingID::Shop, 0).refusal, Refusal::TooLittleMoney);
    EXPECT_EQ(built.n, 0);
    EXPECT_FLOAT_EQ(Data().GetMoney(), shown.price - 1);
}

TEST_F(PlayerActions, ItemPricesRiseHalfAgainOnEachLaterCampus) {
    EXPECT_FLOAT_EQ(Actions::ItemCostFactor(Constant::RoomID::BedRoom), 1.f);
    // The campus id is set directly, without a scene change, because only the factor is wanted.
    // The same room type goes from 1 to 1.5.
    Global::curMapID() = Constant::MapID::ChuShi;
    EXPECT_FLOAT_EQ(Actions::ItemCostFactor(Constant::RoomID::BedRoom), 1.5f);
}

TEST_F(PlayerActions, DormitoryRoomsCostMoreForEachOneBuiltAndOnLaterBuildings) {
    // Dormitory 0 has one bedroom built: the next costs 100; with none built it would cost 0.4 x 100.
    EXPECT_FLOAT_EQ(Actions::RoomPrice(BuildingID::Dormitory, 0, 1), 100.f);
    // With two bedrooms built the next one costs 2.5 x 100 = 250. The flag is written into the
    // save because the price counts the rooms built there.
    Data().GetRoomData(BuildingID::Dormitory, 0, 1)->isBuilt = 1;
    EXPECT_FLOAT_EQ(Actions::RoomPrice(BuildingID::Dormitory, 0, 2), 250.f);
    // Both rooms are cleared, so the count is 0 and the power is 2.5^-1 = 0.4, which gives 40.
    Data().GetRoomData(BuildingID::Dormitory, 0, 0)->isBuilt = 0;
    Data().GetRoomData(BuildingID::Dormitory, 0, 1)->isBuilt = 0;
    EXPECT_FLOAT_EQ(Actions::RoomPrice(BuildingID::Dormitory, 0, 0), 40.f);
    // Dormitory 1 (index 1): 0.4 x 100 x 5.
    EXPECT_FLOAT_EQ(Actions::RoomPrice(BuildingID::Dormitory, 1, 0), 200.f);
}

// Cost cards owned at level 1: 20% off buildings, 50% off rooms, 10% off every room's items.
class PlayerActionsWithCards : public WorldTest {
protected:
    // The card table replaces the default one, so exactly these three cards are in play. The
    // targets 0, 1 and "2,-1" stand for buildings, rooms and the items of every room, as the
    // prices in the test below confirm.
    PlayerActionsWithCards()
        : WorldTest({{"cardConfig", R"([
            {"id": 1, "type": 0, "attributeBase": 0.2, "chipFactor": 1, "probWeight": 1, "attributeType": "2", "targetData": "0"},
            {"id": 2, "type": 0, "attributeBase": 0.5, "chipFactor": 1, "probWeight": 1, "attributeType": "2", "targetData": "1"},
            {"id": 3, "type": 0, "attributeBase": 0.1, "chipFactor": 1, "probWeight": 1, "attributeType": "2", "targetData": "2,-1"}])"}}) {}
    void SetUp() override {
        // The campus is started first, so the cards are added to the save that the prices are read
        // from. One chip each is enough to own them.
        StartCampus();
        for (int id : {1, 2, 3}) CardSystem::AddCardChip(id, 1);
    }
};

TEST_F(PlayerActionsWithCards, CostCardsLowerEveryPrice) {
    // Only the checks are called, so nothing is bought and the prices do not affect one another:
    // 640 for the shop, 50 for the bedroom and 9 for the bed. On the next campus discount and
    // campus factor multiply, 0.9 x 1.5 = 1.35.
    EXPECT_FLOAT_EQ(Actions::CheckBuildBuilding(BuildingID::Shop, 0).price, 800 * 0.8f);
    EXPECT_FLOAT_EQ(Actions::CheckBuildRoom(BuildingID::Dormitory, 0, 1).price, 100 * 0.5f);
    EXPECT_FLOAT_EQ(Actions::CheckLevelUpItem(BuildingID::Dormitory, 0, 0, 1).price, 10 * 0.9f);
    Global::curMapID() = Constant::MapID::ChuShi;
    EXPECT_FLOAT_EQ(Actions::ItemCostFactor(Constant::RoomID::ClassicClassRoom), 0.9f * 1.5f);
}

}  // namespace
