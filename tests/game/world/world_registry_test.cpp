/*
 * Builds small scenes, starts a GameManager on them and compares what its lookups return with node
 * paths, packed uids and save records. The scenes come from StartCampus, from Place followed by
 * StartManager, or from a bare Game to which the manager is added by hand. In the last two cases
 * the nodes go in before the manager, because the tests read its log and its lists right after it
 * starts. Lookups by uid, by index and by type are checked against each other, so they have to
 * agree on one set of objects.
 */
#include <gtest/gtest.h>

#include "foundation/Global.h"
#include "game/world/WorldFixture.h"
#include "support/LogCapture.h"

using namespace world_test;
using Constant::BuildingID;
using Constant::ItemID;
using Constant::RoomID;
using Constant::RoomType;
using Objects::Building;
using Objects::Item;
using Objects::Room;

namespace {

std::vector<std::string> Names(const auto& objects) {
    std::vector<std::string> out;
    for (auto* o : objects) out.push_back(o ? o->GetNode()->Path() : "<none>");
    return out;
}

}  // namespace

using WorldRegistry = WorldTest;

TEST_F(WorldRegistry, RegistersActiveObjectsInSceneOrderUnderPackedUids) {
    GameManager* gm = StartCampus();

    EXPECT_EQ(Names(gm->GetBuildings()),
              (std::vector<std::string>{"Environment/Dorm0", "Environment/Teach0", "Environment/Shop0"}));
    EXPECT_TRUE(gm->GetBuildings(BuildingID::Dormitory).size() == 1)
        << "the inactive Dorm1 is not registered";
    EXPECT_EQ(Names(gm->GetRoomsByType(RoomType::JiaoShi)),
              (std::vector<std::string>{"Environment/Teach0/Class0", "Environment/Teach0/Class1"}));
    EXPECT_EQ(gm->GetRooms().size(), 7u);
    EXPECT_EQ(
        Names(gm->GetItemsByItemId(ItemID::KeZhuo_CG)),
        (std::vector<std::string>{"Environment/Teach0/Class0/Desk0", "Environment/Teach0/Class0/Desk1",
                                  "Environment/Teach0/Class0/Desk2", "Environment/Teach0/Class1/Desk0"}));
    EXPECT_EQ(Names(gm->GetJiangTais()), (std::vector<std::string>{"Environment/Teach0/Class0/Podium",
                                                                   "Environment/Teach0/Class1/Podium"}));

    auto* desk = Get<Item>("Teach0/Class1/Desk0");
    // Uids nest: building type, building index 0 and room index 1 give the room uid, item index 1
    // extends it, and point 1 extends that again. The node is called Desk0, yet its item index
    // within the room is 1.
    const uint32_t deskUid = Global::GetItemUid(Global::GetRoomUid(BuildingID::Teaching, 0, 1), 1);
    EXPECT_EQ(desk->Uid, deskUid);
    const uint32_t pointUid = Global::GetPointUid(deskUid, 1);
    EXPECT_EQ(desk->points[1]->uid, pointUid);
    EXPECT_EQ(gm->GetPoint(pointUid), desk->points[1]);
    // A point uid is enough to find the item and the room around it, so callers can go from a
    // point to its owners without converting the uid first.
    EXPECT_EQ(gm->GetItem(pointUid), desk);
    EXPECT_EQ(gm->GetRoom(pointUid), Get<Room>("Teach0/Class1"));
    EXPECT_EQ(gm->GetItem(BuildingID::Teaching, 0, 1, 1), desk);
    EXPECT_EQ(gm->GetRoom(BuildingID::Teaching, 0, 2), Get<Room>("Teach0/Toilet"));
    EXPECT_EQ(gm->GetBuilding(BuildingID::Shop, 0), Get<Building>("Shop0"));

    // Absent keys: fresh empty lists and none.
    EXPECT_TRUE(gm->GetBuildings(BuildingID::Clinic).empty());
    EXPECT_TRUE(gm->GetRoomsByRoomId(RoomID::ClinicRoom).empty());
    EXPECT_TRUE(gm->GetItemsByItemId(ItemID::TV).empty());
    EXPECT_EQ(gm->GetBuilding(BuildingID::Dormitory, 1), nullptr);
    EXPECT_EQ(gm->GetRoom(BuildingID::Teaching, 0, 5), nullptr);
    EXPECT_EQ(gm->GetItem(BuildingID::Teaching, 0, 0, 9), nullptr);
}

TEST_F(WorldRegistry, RepeatedIndexIsMovedToTheNextFreeOneWithItsOwnSaveRecord) {
    // Both dormitories claim index 0, which would give them the same uid.
    Place({{"name", "Environment"},
           {"children",
            {BuildingNode("DormA", 2, 0, {RoomNode("Room0", 2, 0, {Bed("Bed0", {0, 0, 0})})}),
             BuildingNode("DormB", 2, 0, {RoomNode("Room0", 2, 0, {Bed("Bed0", {0, 0, 0})})})}}});
    // The capture has to exist before the manager starts, since the clash is reported during that
    // start.
    LogCapture log;
    GameManager* gm = StartManager();

    EXPECT_TRUE(log.Contains("Dormitory的Index相同了。强制更换为1"));
    auto* a = Get<Building>("DormA");
    auto* b = Get<Building>("DormB");
    EXPECT_EQ(b->index, 1);
    EXPECT_NE(a->Uid, b->Uid);
    EXPECT_EQ(gm->GetBuilding(BuildingID::Dormitory, 1), b);
    EXPECT_EQ(gm->GetBuildings().size(), 2u);
    // DormB now mirrors the second dormitory record of the save, which is not built.
    EXPECT_TRUE(a->IsBuilt);
    EXPECT_FALSE(b->IsBuilt);
    // This compares pointers, so the building must refer to the save's own record; a copy with
    // equal values would fail.
    EXPECT_EQ(b->Data(), Data().GetBuildingData(BuildingID::Dormitory, 1));
}

TEST_F(WorldRegistry, WithoutActiveBuildingsEveryLookupIsEmpty) {
    struct Case {
        const char* name;
        bool withRoot;
        const char* log;
    };
    // A null log means that no message is expected. In the second case the root is found, but its
    // only building is inactive, so the lists are empty for a different reason.
    const Case cases[] = {
        {"no root", false, "没有找到建筑根节点"},
        {"root holding only an inactive building", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Assets assets;
        GameOptions options;
        options.assetsRoot = assets.Root();
        Game game(options);
        if (c.withRoot)
            game.Engine().Instantiate(
                {{"name", "Environment"}, {"children", {BuildingNode("Dorm", 2, 0, {}, {0, 0, 0}, false)}}},
                nullptr, "fixture");
        LogCapture log;
        auto* gm = game.Engine().CreateNode("GameManager")->AddComponent<GameManager>();
        if (c.log) {
            EXPECT_TRUE(log.Contains(c.log));
        }
        EXPECT_TRUE(gm->GetBuildings().empty());
        EXPECT_TRUE(gm->GetRooms().empty());
        EXPECT_TRUE(gm->GetItems().empty());
        EXPECT_TRUE(gm->GetRoomsByType(RoomType::SuShe).empty());
        // The empty answer depends on the return type: null for objects, and below that 0 for an
        // amount and 0 for a point uid.
        EXPECT_EQ(gm->GetBuilding(BuildingID::Dormitory, 0), nullptr);
        EXPECT_EQ(gm->GetMinRoleRoom(RoomID::BedRoom), nullptr);
        EXPECT_EQ(gm->GetItemPointAmount(ItemID::Chuang, Constant::RoleID::XueSheng), 0);
        EXPECT_EQ(gm->GetNoTeacherTargetJiangTaiPoint(), 0u);
    }
}
