/*
 * Checks the money side of a campus against the small fixture: item values with their boosters,
 * rent and wages, the hourly settlement, offline and advert income, stars and the students' weak
 * needs. The tests change loaded records directly through references and compare the results with
 * hand-worked figures, so a change to the fixture's tables or save shifts the numbers here.
 * Several case loops start a new game per case, while the star cases build on one another in a
 * single game.
 */
#include "state/Economy.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "config/GameConfigManager.h"
#include "engine/core/Random.h"
#include "foundation/Game.h"
#include "foundation/Global.h"
#include "game/state/StateFixture.h"
#include "support/LogCapture.h"

using namespace Ondo::Data;
using Constant::BuildingID;
using Constant::MapID;
using Constant::RoleID;
using state_test::EventCount;

namespace {

using Values = std::vector<std::pair<int, float>>;

Values ToValues(const ValueMap& map) {
    Values v;
    for (const auto& [k, amount] : map) v.emplace_back(k, amount);
    return v;
}

// These are computed during static initialization, before a Game exists, so the uid functions may
// not depend on one. GetRoomUid takes building id, building index and room index; the item uid
// adds the position in the room's item list, where 0 and 1 are the beds and 2 is the air
// conditioner.
const uint32_t kBedroom = Global::GetRoomUid(BuildingID::Dormitory, 0, 0);
const uint32_t kBed0 = Global::GetItemUid(kBedroom, 0);
const uint32_t kBed1 = Global::GetItemUid(kBedroom, 1);
const uint32_t kCanteenRoom = Global::GetRoomUid(BuildingID::Canteen, 0, 0);
const uint32_t kStove = Global::GetItemUid(kCanteenRoom, 0);
const uint32_t kTable = Global::GetItemUid(kCanteenRoom, 1);

class EconomyTest : public state_test::StateTest {
protected:
    // The manager loads on first use, so this makes the save load before a test touches its
    // records.
    void SetUp() override { Data(); }
    ItemData& Item(uint32_t uid) { return *Data().GetItemData(uid); }
    RoomData& Room(uint32_t uid) { return *Data().GetRoomData(uid); }
    // Callers also pass room uids, such as kCanteenRoom; the lookup resolves them to the building
    // that holds the room.
    BuildingData& Building(uint32_t uid) { return *Data().GetBuildingData(uid); }
    // Builds the canteen with its stove and table at level 1.
    void OpenCanteen() {
        // Writes the records directly, without ChangeTotalLv, so the campus level total and the
        // stars derived from it stay as loaded.
        Building(kCanteenRoom).isBuilt = 1;
        Room(kCanteenRoom).isBuilt = 1;
        Item(kStove).Lv = 1;
        Item(kTable).Lv = 1;
    }
    void AddStudents(int n, float property = 140) {
        for (int i = 0; i < n; ++i)
            Data().UpdateStudentData(0x02100000u + static_cast<uint32_t>(i), std::vector<float>(5, property),
                                     0);
    }
    // A cook stands at the stove.
    void CookAtStove() {
        GameDataManager::StaffAtItem() = [](RoleID role, uint32_t item) {
            return role == RoleID::ChuShi && item == kStove;
        };
    }
};

// An item's value is its own row plus the rows of the items that list it in interactID. With the
// air conditioner at Lv 1 a bed gives Clean 10 and Mood 3; with the cook at the stove the table
// gives Satiety 10 + 4 = 14.
TEST_F(EconomyTest, RealValueOfAnItemAddsItsCountingBoosters) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        uint32_t item;
        Values expected;
    };
    const std::vector<Case> cases = {
        {"a bed alone", [] {}, kBed0, {{0, 10}}},
        {"the air conditioner boosts every bed",
         [&] { Item(Global::GetItemUid(kBedroom, 2)).Lv = 1; },
         kBed1,
         {{0, 10}, {2, 3}}},
        {"levels pick the rows",
         [&] {
             Item(Global::GetItemUid(kBedroom, 2)).Lv = 2;
             Item(kBed0).Lv = 3;
         },
         kBed0,
         {{0, 30}, {2, 6}}},
        {"an unbought item gives nothing", [&] { Item(kBed0).Lv = 0; }, kBed0, {}},
        {"nothing in an unbuilt room",
         [&] {
             Item(Global::GetItemUid(kBedroom, 2)).Lv = 1;
             Room(kBedroom).isBuilt = 0;
         },
         kBed0,
         {}},
        {"a stove without its cook does not count", [&] { OpenCanteen(); }, kTable, {{1, 10}}},
        {"a stove with its cook at work counts",
         [&] {
             OpenCanteen();
             CookAtStove();
         },
         kTable,
         {{1, 14}}},
        {"a cook at another item does not help",
         [&] {
             OpenCanteen();
             // The role is ignored and only the table is staffed, but the booster is the stove, so
             // its 4 is not added.
             GameDataManager::StaffAtItem() = [](RoleID, uint32_t item) { return item == kTable; };
         },
         kTable,
         {{1, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewGame();
        Data();
        c.setup();
        EXPECT_EQ(ToValues(Data().GetItemRealValue(c.item)), c.expected);
    }
}

TEST_F(EconomyTest, RoomTotalCountsABoosterOncePerBoostedItem) {
    const uint32_t ac = Global::GetItemUid(kBedroom, 2);
    Item(ac).Lv = 1;
    // Two beds give Clean 10 each, and the air conditioner's Mood 3 counts once per bed: 2 x 3 =
    // 6.
    EXPECT_EQ(ToValues(Data().GetRoomTotalItemValue(kBedroom)), (Values{{0, 20}, {2, 6}}));
    EXPECT_EQ(ToValues(Data().GetItemsRealValue(std::vector<uint32_t>{kBed0, kBed1})), (Values{{0, 20}, {2, 6}}));
    Item(kBed0).Lv = 0;
    Item(kBed1).Lv = 0;
    // With no bed bought the booster is multiplied by zero, yet its key stays in the map as {2,
    // 0}.
    EXPECT_EQ(ToValues(Data().GetRoomTotalItemValue(kBedroom)), (Values{{2, 0}}));

    // Staffed items count only while staffed; room uid 0 skips the test.
    OpenCanteen();
    const RoomData& canteen = Room(kCanteenRoom);
    // With the real uid the unstaffed stove is left out and only the table's 10 remains; with uid
    // 0 the stove adds 4 for the one table, giving 14.
    EXPECT_EQ(ToValues(Data().GetRoomTotalItemValue(canteen, kCanteenRoom)), (Values{{1, 10}}));
    EXPECT_EQ(ToValues(Data().GetRoomTotalItemValue(canteen, 0)), (Values{{1, 14}}));
    CookAtStove();
    EXPECT_EQ(ToValues(Data().GetRoomTotalItemValue(canteen, kCanteenRoom)), (Values{{1, 14}}));
}

TEST_F(EconomyTest, EarningsAndWages) {
    auto& d = Data();
    EXPECT_FLOAT_EQ(d.GetRoomEarn(Room(kBedroom)), 10);
    Item(Global::GetItemUid(Global::GetRoomUid(BuildingID::Dormitory, 0, 1), 0)).Lv =
        1;  // in the unbuilt room
    EXPECT_FLOAT_EQ(d.GetBuildEarn(Building(kBedroom)), 10);

    EXPECT_FLOAT_EQ(d.GetSumCost(), 10);                                             // the registrar
    // Role 5 has an hourCost of 99, but its isNeedZhaoMu is false, so the sum stays at 10.
    Building(Global::GetBuildingUid(BuildingID::Register, 0)).workers.push_back(5);  // unpaid
    Building(kCanteenRoom).workers = {7, 7};
    EXPECT_FLOAT_EQ(d.GetSumCost(), 10);  // the canteen is not built
    Building(kCanteenRoom).isBuilt = 1;
    EXPECT_FLOAT_EQ(d.GetSumCost(), 50);

    int built = 0, cur = 0, posts = 0;
    float wages = 0;
    const RoleConfig& cook = *GameConfigManager::instance().RoleConfig.Get(RoleID::ChuShi);
    // Fills the four results for the cook's building: one built, two cooks, 2 x 20 = 40 in wages.
    // There are no posts while the room is unbuilt and the stove is at Lv 0.
    d.GetBuildingAboutWorkers(cook, built, cur, posts, wages);
    EXPECT_EQ(std::make_tuple(built, cur, posts, wages), std::make_tuple(1, 2, 0, 40.f));
    Room(kCanteenRoom).isBuilt = 1;
    Item(kStove).Lv = 1;
    d.GetBuildingAboutWorkers(cook, built, cur, posts, wages);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(d.GetWorkerNumById(RoleID::ChuShi), 2);
    EXPECT_EQ(d.GetBuildingWorkerNum(BuildingID::Canteen), 2);
    EXPECT_EQ(d.GetBuildingWorkerNum(BuildingID::Register), 2);
}

TEST_F(EconomyTest, HourlyEarnings) {
    struct Case {
        const char* name;
        int students;
        bool canteen;
        bool doubled;
        Economy::BusinessQuery business;
        float total, sheshi, sushe, fund;
    };
    auto closedCanteen = [](BuildingID id) { return id != BuildingID::Canteen; };
    // One star (3 of 15 levels): the fund is 5 x 1.1 per student.
    const std::vector<Case> cases = {
        {"dormitory rent only", 0, false, false, {}, 10, 0, 10, 0},
        {"rent and fund", 2, false, false, {}, 21, 0, 10, 11},
        {"the canteen counts three times, for display", 2, true, false, {}, 21, 12, 10, 11},
        {"a closed canteen shows nothing", 2, true, false, closedCanteen, 21, 0, 10, 11},
        {"double income doubles everything", 2, true, true, {}, 42, 24, 20, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewGame();
        Data();
        AddStudents(c.students);
        // Table 3 plus stove 1 is 4, shown as 3 x 4 = 12 in sheshi. The returned total leaves this
        // out: 10 + 11 = 21, not 33.
        if (c.canteen) OpenCanteen();
        if (c.doubled) Data().SetDoubleIncomeTime(1);
        // Starting at -1 exposes a result that is never written, since 0 is an expected value in
        // some cases.
        float sheshi = -1, sushe = -1, fund = -1;
        EXPECT_FLOAT_EQ(Economy::GetSumEarn(sheshi, sushe, fund, c.business), c.total);
        EXPECT_FLOAT_EQ(sheshi, c.sheshi);
        EXPECT_FLOAT_EQ(sushe, c.sushe);
        EXPECT_FLOAT_EQ(fund, c.fund);
    }
}

TEST_F(EconomyTest, PayingAnHour) {
    auto& events = EventManager::Get();
    std::vector<std::pair<float, std::string>> shown;
    auto shownHandle = events.OnShowEarnUI.Subscribe(FHandler<float, const std::string&>::Make(
        this, "shown", [&](float num, const std::string& des) { shown.emplace_back(num, des); }));
    EventCount earnChanged(events.OnEarnChanged);
    EventCount shortfall(events.OnJieGuCostHighest);

    // Profit: 21 earned, 10 wages.
    AddStudents(2);
    // CheckEarn compares the hour's net with preEarn and stores the new net there, so the caller
    // has to keep it between hours.
    float preEarn = 0;
    Economy::CheckEarn(preEarn);
    // The balance starts at 1500, the fixture's 1000 and 500, and gains 21 - 10 = 11.
    EXPECT_FLOAT_EQ(Data().GetMoney(), 1511);
    EXPECT_FLOAT_EQ(preEarn, 11);
    EXPECT_EQ(earnChanged.n, 1);
    EXPECT_EQ(shown, (std::vector<std::pair<float, std::string>>{{21.f, "学校收入"}, {-10.f, "工资成本"}}));
    Economy::CheckEarn(preEarn);
    EXPECT_EQ(earnChanged.n, 1);  // unchanged income

    // Loss: wages of two cooks (50 in all) against 21; the balance covers it, then it does not.
    Building(kCanteenRoom).isBuilt = 1;
    // The canteen's room stays unbuilt, so two wages of 20 come in without new income: 21 - 50 =
    // -29.
    Building(kCanteenRoom).workers = {7, 7};
    Economy::CheckEarn(preEarn);
    EXPECT_FLOAT_EQ(Data().GetMoney(), 1511 + 11 - 29);
    EXPECT_EQ(shortfall.n, 0);
    EXPECT_EQ(earnChanged.n, 2);
    Data().CostMoney(Data().GetMoney() - 5);
    Economy::CheckEarn(preEarn);
    EXPECT_EQ(shortfall.n, 1);
    EXPECT_FLOAT_EQ(Data().GetMoney(), 0);
    // The handler refers to the local list shown, so it is released before that list goes out of
    // scope.
    shownHandle->Release();
}

// An hour's loss of 29 (two cooks' wages, 50, against 21 earned): the highest-paid hire goes only
// when the balance cannot cover it, and hears of it before the money is taken.
TEST_F(EconomyTest, AnHoursLossAgainstTheBalance) {
    // 29 is the boundary: a balance equal to the loss still covers it and ends at 0 without the
    // event, while 28 does not.
    struct Case {
        float balance;
        bool shortfall;
        float after;
    } cases[] = {{58, false, 29}, {40, false, 11}, {29, false, 0}, {28, true, 0}, {5, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.balance);
        NewGame();
        AddStudents(2);
        Building(kCanteenRoom).isBuilt = 1;
        Building(kCanteenRoom).workers = {7, 7};
        Data().CostMoney(Data().GetMoney() - c.balance);
        std::vector<float> heardAt;
        auto handle = EventManager::Get().OnJieGuCostHighest.Subscribe(
            FHandler<>::Make(this, "cut", [&] { heardAt.push_back(Data().GetMoney()); }));
        float preEarn = 0;
        Economy::CheckEarn(preEarn);
        handle->Release();
        EXPECT_FLOAT_EQ(preEarn, -29);
        EXPECT_EQ(heardAt, c.shortfall ? std::vector<float>{c.balance} : std::vector<float>{});
        EXPECT_FLOAT_EQ(Data().GetMoney(), c.after);
    }
}

TEST_F(EconomyTest, OfflineIncomeCountsWholeGameHoursOfRent) {
    struct Case {
        int second;
        bool doubled;
        float expected;  // 0: the random cap
    };
    // Rent 10 per hour; a tenth of it is paid per game hour away (two game minutes per second).
    const std::vector<Case> cases = {{29, false, 1},     {30, false, 1},    {100, false, 3},
                                     {3600, false, 120}, {3600, true, 240}, {-50, false, 1},
                                     {1000000, false, 0}};
    // 29 s are 58 game minutes, no whole hour, and give the minimum of 1, as does a negative time;
    // 100 s are 200 minutes, so 3 whole hours. 1000000 s would come to 33333 and hit the cap.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        Data().SetDoubleIncomeTime(c.doubled ? 5 : 0);
        const float income = Data().GetOfflineIncome(c.second);
        if (c.expected > 0) {
            EXPECT_FLOAT_EQ(income, c.expected);
        } else {
            EXPECT_GE(income, 22500);
            EXPECT_LE(income, 25000);
        }
    }
}

TEST_F(EconomyTest, AdvertRewardRanges) {
    struct Case {
        const char* name;
        int students;
        bool doubled;
        bool good;
    };
    const std::vector<Case> cases = {
        {"small school, ordinary: the floor", 0, false, false},
        {"small school, good: the floor", 0, false, true},
        {"large school, good", 400, false, true},
        {"large school, ordinary, double income", 400, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewGame();
        Data();
        AddStudents(c.students);
        Data().SetDoubleIncomeTime(c.doubled ? 100 : 0);
        // Without students, rent 10 less wages 10 leaves 0, so the floor decides. With 400
        // students the net is 10 + 400 x 5.5 - 10 = 2200.
        const double net = Economy::GetSumEarn() - Data().GetSumCost();
        const double stars = Data().GetStarByMap(MapID::QingBei);
        // Double income is already in the net, so the doubled case starts from 4410 x 0.75 =
        // 3307.5.
        const double d = c.doubled ? 0.75 : 1;
        // The good reward of the large school lies between 2200 x 3.8 x 1.25 = 10450 and 2200 x
        // 4.5 x 1.25 = 12375; at a net of 0 the floor of 1000 gives 820 to 1130.
        const double lo =
            std::max(d * net * (c.good ? 3.8 : 2.8) * (stars * 0.25 + 1), (c.good ? 1000 : 500) * 0.82);
        const double hi =
            std::max(d * net * (c.good ? 4.5 : 3.5) * (stars * 0.25 + 1), (c.good ? 1000 : 500) * 1.13);
        for (int i = 0; i < 50; ++i) {
            const int v = Data()._GetAdIncome(c.good);
            EXPECT_GE(v, std::floor(lo));
            EXPECT_LE(v, std::ceil(hi));
        }
    }
    // A draw of 80 (of 1 to 99) is good already, 79 is not.
    auto seedDrawing = [](int r) {
        // Searches for a seed whose first draw is r. The upper bound is exclusive, so asking for
        // 100 would never end.
        for (uint64_t seed = 1;; ++seed)
            if (engine::Random(seed).Range(1, 100) == r) return seed;
    };
    for (int r : {79, 80}) {
        SCOPED_TRACE(r);
        // Works only while the draw for the quality is the first one GetAdIncome takes from the
        // generator.
        Game::Current().Engine().GetRandom().Seed(seedDrawing(r));
        LogCapture draw;
        Data().GetAdIncome(false);
        EXPECT_EQ(draw.Contains("优质="), r >= 80);
        EXPECT_EQ(draw.Contains("劣质="), r < 80);
    }
    LogCapture log;
    for (int i = 0; i < 20; ++i) Data().GetAdIncome(true);
    // rfind at position 0 tests for a line that starts with the mark. By chance a good draw comes
    // in 20 of 99, so twenty in a row show that true forces it.
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const auto& l) { return l.second.rfind("优质=", 0) == 0; }),
              20);
    EXPECT_FALSE(log.Contains("劣质="));
}

TEST_F(EconomyTest, StarsFollowTheLevelTotals) {
    auto& d = Data();
    EventCount starChanged(EventManager::Get().OnMapStarChange);
    EXPECT_FLOAT_EQ(d.GetStarByMap(MapID::QingBei), 1);       // 3 of 15
    EXPECT_FLOAT_EQ(d.GetStarByMap(MapID::ChuShi), 5.f / 3);  // 1 of 3, locked campuses count too
    EXPECT_FLOAT_EQ(d.GetTotalStar(), 1 + 5.f / 3);
    EXPECT_FLOAT_EQ(d.GetStarByMap(MapID::Default), 0);

    struct Case {
        const char* name;
        std::function<void()> change;
        int total;
    };
    // The cases share one game: 3 + 1 = 4, then + 0 because the canteen room is unbuilt, then + 3
    // (stove 1, table 2) = 7, then + 3 again = 10. The call that adds 0 still broadcasts.
    const std::vector<Case> cases = {
        {"an item level", [&] { d.ChangeTotalLv(1); }, 4},
        {"a building counts its built rooms only",
         [&] {
             Building(kCanteenRoom).isBuilt = 1;
             Item(kStove).Lv = 1;
             Item(kTable).Lv = 2;
             d.ChangeTotalLv(BuildingID::Canteen, 0);
         },
         4},
        {"a room counts whatever its flag", [&] { d.ChangeTotalLv(BuildingID::Canteen, 0, 0); }, 7},
        {"a built room in a building",
         [&] {
             Room(kCanteenRoom).isBuilt = 1;
             d.ChangeTotalLv(BuildingID::Canteen, 0);
         },
         10},
        {"clamped to the maximum", [&] { d.ChangeTotalLv(100); }, 15},
        {"clamped to zero", [&] { d.ChangeTotalLv(-100); }, 0},
    };
    int broadcasts = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(d.GetMapTotalLv(MapID::QingBei), c.total);
        EXPECT_EQ(starChanged.n, ++broadcasts);
    }
    EXPECT_FLOAT_EQ(d.GetStarByMap(MapID::QingBei), 0);
}

TEST_F(EconomyTest, WeakPropertiesAreThoseBelowHalfOnAverage) {
    struct Case {
        std::vector<std::vector<float>> students;
        std::vector<int> weak;
    };
    // Only the first four properties are tested, against an average of 100. In the third case 0
    // and 2 average 95 and are listed, while 1 averages exactly 100 and is not.
    const std::vector<Case> cases = {
        {{}, {}},
        {{{140, 140, 140, 140, 0}}, {}},
        {{{90, 100, 100, 150, 0}, {100, 100, 90, 150, 0}}, {0, 2}},  // equal sums: both listed
        {{{99.5f, 0, 0, 0, 200}}, {0, 1, 2, 3}},                     // study is not a need
        {{{200, 200}}, {2, 3}},                                      // a short record misses the rest
    };
    for (const auto& c : cases) {
        NewGame();
        for (size_t i = 0; i < c.students.size(); ++i)
            Data().UpdateStudentData(static_cast<uint32_t>(i + 1), c.students[i], 0);
        EXPECT_EQ(Data().GetMinProperty(), c.weak);
    }
}

}  // namespace
