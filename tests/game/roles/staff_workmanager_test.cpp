// Staff lists on the save alone: automatic posts, hiring and dismissal choices, and the model names.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Engine.h"
#include "foundation/EventManager.h"
#include "foundation/Game.h"
#include "roles/Spawner.h"
#include "roles/WorkManager.h"
#include "state/GameDataManager.h"
#include "support/LogCapture.h"

namespace {

using Constant::BuildingID;
using Constant::RoleID;
using Data::WorkManager;
using Ondo::Data::BuildingData;
using Ondo::Data::GameDataManager;

// The saved list holds roles as plain ints, so the id is cast before it is compared.
int Count(const BuildingData& b, RoleID id) {
    return static_cast<int>(std::count(b.workers.begin(), b.workers.end(), static_cast<int>(id)));
}

class StaffListTest : public ::testing::Test {
protected:
    void SetUp() override { data = &GameDataManager::instance(); }

    // The pointers lead into the saved map's own building list, so writes through them change the
    // save. Fetch them again after adding a building, since growing the list can move its
    // elements.
    std::vector<BuildingData*> Buildings(BuildingID id) {
        return WorkManager::BuildingsOfFirstKind({static_cast<int>(id)});
    }
    // Builds every room of the building and buys every item at level 1.
    static void BuildAll(BuildingData& b) {
        // Only unbought items change: a level 0 item rises to 1, while an item at level 3 stays at
        // 3.
        b.isBuilt = 1;
        for (auto& r : b.rooms) {
            r.isBuilt = 1;
            for (auto& i : r.items) i.Lv = std::max(i.Lv, 1);
        }
    }
    // A second canteen, a copy of the first, appended to the campus.
    BuildingData& SecondCanteen() {
        auto& buildings = data->GetMapData().buildings;
        // The copy carries the built flags, levels and workers the first canteen has at this
        // moment. Call BuildAll on the first one beforehand if both are to have posts.
        BuildingData copy = *Buildings(BuildingID::Canteen).front();
        buildings.push_back(copy);
        return buildings.back();
    }

    // As a member it is constructed before SetUp runs, so the game exists by the time the data
    // manager is asked for.
    Game game;
    GameDataManager* data = nullptr;
};

TEST_F(StaffListTest, AutomaticStaffFillEveryPostAndFollowNewItems) {
    BuildingData& canteen = *Buildings(BuildingID::Canteen).front();
    WorkManager::CheckWorker();
    EXPECT_EQ(Count(canteen, RoleID::DaFan), 0) << "an unbuilt canteen has no posts";

    BuildAll(canteen);
    // The number of posts is read from the tables, so the test holds whatever number of counters
    // the canteen has.
    const int posts = WorkManager::WorkerPosNum(BuildingID::Canteen, 0, RoleID::DaFan);
    ASSERT_GT(posts, 0);
    WorkManager::CheckWorker();
    WorkManager::CheckWorker();  // a second check adds nothing
    EXPECT_EQ(Count(canteen, RoleID::DaFan), posts);
    EXPECT_EQ(Count(canteen, RoleID::ChuShi), 0) << "chefs are hired by the player";

    // One more counter (a copy of one that is bought) is one more post and one more entry at once.
    for (auto& room : canteen.rooms) {
        auto it = std::find_if(room.items.begin(), room.items.end(), [](auto& i) { return i.id == 1033; });
        if (it == room.items.end()) continue;
        // BuildAll has already raised the copied counter to at least level 1, so it counts as
        // bought. The break keeps it to one new counter, hence exactly posts + 1 below.
        room.items.push_back(*it);
        break;
    }
    WorkManager::CheckWorker();
    EXPECT_EQ(Count(canteen, RoleID::DaFan), posts + 1);
}

TEST_F(StaffListTest, HiringGoesToTheFewestAndDismissalToTheMost) {
    BuildingData& first = *Buildings(BuildingID::Canteen).front();
    BuildAll(first);
    BuildingData& second = SecondCanteen();
    // Both canteens are looked up only now, after the append, because references taken earlier may
    // no longer point at the list's elements.
    BuildingData* a = Buildings(BuildingID::Canteen)[0];
    BuildingData* b = Buildings(BuildingID::Canteen)[1];
    a->workers = {7};
    b->workers = {7, 7, 7};
    (void)second;
    data->AddMoney(100000);

    const float before = data->GetMoney();
    int earnChanged = 0;
    // The handler captures a local counter by reference, so it is released before the test ends.
    auto sub =
        EventManager::Get().OnEarnChanged.Subscribe(FHandler<>::Make(this, "n", [&] { ++earnChanged; }));
    // An index of -1 names no building and leaves the choice open. With 1 and 3 workers the hire
    // goes to the first canteen, giving 2 and 3, and costs 1500.
    EventManager::Get().OnGuYong.BroadCastEvent(RoleID::ChuShi, -1);
    EXPECT_EQ(a->workers.size(), 2u);
    EXPECT_EQ(b->workers.size(), 3u);
    EXPECT_FLOAT_EQ(data->GetMoney(), before - 1500);

    // The list holds building kinds, and 3 reaches the canteens. From 2 and 3 workers the
    // dismissal takes one from the second, giving 2 and 2. The hire and the dismissal each report
    // one change of earnings.
    EventManager::Get().OnJieGu.BroadCastEvent({3}, -1);
    EXPECT_EQ(a->workers.size(), 2u);
    EXPECT_EQ(b->workers.size(), 2u);
    EXPECT_EQ(earnChanged, 2);
    sub->Release();
}

TEST_F(StaffListTest, DismissalTakesOnlyPlayerHiredStaffAndHiringNeedsTheMoney) {
    BuildingData& canteen = *Buildings(BuildingID::Canteen).front();
    BuildAll(canteen);
    canteen.workers = {7, 9, 9};  // a chef, then two automatic servers
    WorkManager::OnJieGu({3}, 0);
    EXPECT_EQ(canteen.workers, (std::vector<int>{9, 9})) << "the last player-hired entry goes";
    WorkManager::OnJieGu({3}, 0);
    EXPECT_EQ(canteen.workers, (std::vector<int>{9, 9})) << "automatic staff are never dismissed";

    // Emptying the purse first makes the balance exactly 1499, one short of the 1500 a chef costs.
    // The refused hire must leave both the list and the money as they were.
    data->CostMoney(data->GetMoney());
    data->AddMoney(1499);
    WorkManager::OnGuYong(RoleID::ChuShi, 0);
    EXPECT_EQ(canteen.workers.size(), 2u);
    EXPECT_FLOAT_EQ(data->GetMoney(), 1499);
}

// Body numbers outside a role's range are pulled to the nearest model, so 7 gives XueSheng_2 and
// -5 gives LaoShi_0. Some roles borrow another's model, as DaFan does with ChuShi_1.
TEST(StaffModelNameTest, EachKindHasItsModel) {
    Game game;
    auto* node = game.Engine().CreateNode("Spawner");
    auto* spawner = node->AddComponent<Spawner>();
    struct Case {
        RoleID id;
        int body;
        const char* name;
    };
    const Case cases[] = {
        {RoleID::XueSheng, 2, "XueSheng_2"},     {RoleID::XueSheng, 7, "XueSheng_2"},
        {RoleID::LaoShi, -5, "LaoShi_0"},        {RoleID::ChuShi, 1, "ChuShi_1"},
        {RoleID::GuiTaiYuan, 0, "KuaiDiYuan_1"}, {RoleID::ShouYinYuan, 1, "ShouYinYuan_0"},
        {RoleID::SuGuan, 0, "SuGuan_1"},         {RoleID::DaFan, 0, "ChuShi_1"},
        {RoleID::DengJiYuan, 0, "DengJiYuan_1"}, {RoleID::TuShuGuan, 0, "DengJiYuan_1"},
    };
    for (const auto& c : cases) {
        const std::string name = spawner->getFileName(c.id, c.body);
        EXPECT_EQ(name, c.name) << Constant::Name(c.id) << " body " << c.body;
        EXPECT_TRUE(spawner->Models().count(name)) << name << " has no model file";
    }
    // A body of -1 draws a model instead of being pulled to 0, so either name is accepted on each
    // of the 20 draws.
    for (int i = 0; i < 20; ++i) {
        const std::string drawn = spawner->getFileName(RoleID::YiSheng, -1);
        EXPECT_TRUE(drawn == "YiSheng_0" || drawn == "YiSheng_1") << drawn;
    }
    LogCapture log;
    // A role without a model name gives an empty string and logs the role, rather than falling
    // back to another model.
    EXPECT_EQ(spawner->getFileName(RoleID::XiaoZhang, 0), "");
    EXPECT_TRUE(log.Contains("没有找到该类型:XiaoZhang"));
}

}  // namespace
