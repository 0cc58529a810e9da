/*
 * Tests the buildings, rooms and items themselves: queues, room ordering, action numbers, what is
 * visible when, level-ups, staff markers and buffs. Most tests call StartCampus first, which
 * brings the scene in line with the saved data, and then look up objects by path. Changes are
 * mostly made by broadcasting an event; the listening objects update the save and the scene, and
 * the test checks both. EventCount and LogCapture see only what happens after they are created, so
 * where they are declared decides what they cover.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "config/GameConfigManager.h"
#include "engine/nav/NavArea.h"
#include "engine/nav/NavGraph.h"
#include "engine/render/Material.h"
#include "foundation/Global.h"
#include "game/world/WorldFixture.h"
#include "support/LogCapture.h"
#include "time/TimeManager.h"

using namespace world_test;
using Constant::BuildingID;
using Constant::RoleID;
using engine::Vec3;
using Objects::Building;
using Objects::Item;
using Objects::QueuePoint;
using Objects::Room;

using WorldQueue = WorldTest;
using WorldRoomOrder = WorldTest;
using WorldActionName = WorldTest;
using WorldBuiltState = WorldTest;
using WorldListeners = WorldTest;
using WorldMarkers = WorldTest;
using WorldGoodEvent = WorldTest;

namespace {

// Compares each axis with a small tolerance, since slot positions and directions come from float
// arithmetic.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

// A segment of length L gets floor(L / 2) slots, evenly spaced from its start, and the last node
// always adds one more. Every slot faces back along its segment towards the head of the queue, and
// the head slot itself faces the same way.
TEST_F(WorldQueue, SlotsAlongThePolylineFaceTheHead) {
    struct Case {
        const char* name;
        std::vector<Vec3> nodes;
        std::vector<QueuePoint> slots;
    };
    const Vec3 back{0, 0, -1};
    // In the corner case the 4 unit segment gives slots at z = 0 and z = 2, and the 3 unit one
    // gives a single slot at the corner, which already faces along the second segment. The end
    // node makes four. A segment of 1.5 units gives floor(0.75) = 0, so only its end remains.
    const Case cases[] = {
        {"no nodes", {}, {}},
        // floor(5 / 2) = 2 slots on the segment (its start and half way), one at the end.
        {"5 units", {{0, 0, 0}, {0, 0, 5}}, {{{0, 0, 0}, back}, {{0, 0, 2.5f}, back}, {{0, 0, 5}, back}}},
        {"1.5 units", {{0, 0, 0}, {1.5f, 0, 0}}, {{{1.5f, 0, 0}, {-1, 0, 0}}}},
        {"a corner",
         {{0, 0, 0}, {0, 0, 4}, {3, 0, 4}},
         {{{0, 0, 0}, back}, {{0, 0, 2}, back}, {{0, 0, 4}, {-1, 0, 0}}, {{3, 0, 4}, {-1, 0, 0}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<engine::Node*> nodes;
        for (Vec3 p : c.nodes) {
            nodes.push_back(Engine().CreateNode("P"));
            nodes.back()->SetLocalPosition(p);
        }
        const auto slots = Objects::BuildQueueSlots(nodes, "Queue");
        ASSERT_EQ(slots.size(), c.slots.size());
        for (size_t i = 0; i < slots.size(); ++i) {
            ExpectNear(slots[i].pos, c.slots[i].pos);
            ExpectNear(slots[i].dir, c.slots[i].dir);
        }
    }
    LogCapture log;
    // A single node has no segment and so no direction to derive, but it still yields one slot
    // along with the warning.
    engine::Node* single = Engine().CreateNode("P");
    EXPECT_EQ(Objects::BuildQueueSlots({single}, "Counter").size(), 1u);
    EXPECT_TRUE(log.Contains("排队点不能只有一个点！！！ Counter"));
}

TEST_F(WorldQueue, AFullQueueRefusesTheNextRoleAndMovesUpWhenOneLeaves) {
    // Whoever moves up is woken (it may sleep while it waits behind somebody); nobody else is.
    StartCampus();
    auto* counter = Get<Item>("Shop0/ShopRoom/Counter");
    auto* room = Get<Room>("Shop0/ShopRoom");
    ASSERT_EQ(counter->QueueSlots().size(), 2u);  // 2 units: one on the segment, one at the end
    // These roles are plain components outside the manager's roster; the queue needs no more than
    // the pointers.
    auto* a = Engine().CreateNode("A")->AddComponent<TestRole>();
    auto* b = Engine().CreateNode("B")->AddComponent<TestRole>();
    auto* c = Engine().CreateNode("C")->AddComponent<TestRole>();

    EXPECT_TRUE(counter->IsFirstQueueRole(c)) << "an empty item queue lets anyone through";
    EXPECT_FALSE(room->IsFirstQueueRole(c)) << "a room asks for the head";
    QueuePoint p;
    ASSERT_TRUE(counter->StartQueue(a, p));
    EXPECT_EQ(p, counter->QueueSlots()[0]);
    ASSERT_TRUE(counter->StartQueue(b, p));
    EXPECT_EQ(p, counter->QueueSlots()[1]);
    // Filled with a real slot first, so the check below proves that a refusal resets the output to
    // a default QueuePoint.
    p = counter->QueueSlots()[0];
    EXPECT_FALSE(counter->StartQueue(c, p));
    EXPECT_EQ(p, QueuePoint{});
    EXPECT_EQ(counter->QueueRoles(), (std::vector<Objects::Roles::RoleBase*>{a, b}))
        << "the refused role is not queued";
    EXPECT_TRUE(counter->IsFirstQueueRole(a));
    EXPECT_FALSE(counter->IsFirstQueueRole(b));

    EXPECT_EQ(a->wakes + b->wakes + c->wakes, 0) << "joining at the end moves nobody";

    counter->RemoveQueue(a);
    EXPECT_EQ(b->wakes, 1);
    // StartQueue on a role that is already waiting does not add it again; it reports the slot the
    // role now has. Here b has moved from slot 1 to slot 0.
    ASSERT_TRUE(counter->StartQueue(b, p));
    EXPECT_EQ(p, counter->QueueSlots()[0]);
    ASSERT_TRUE(counter->StartQueue(c, p));
    EXPECT_EQ(p, counter->QueueSlots()[1]);
    counter->RemoveQueue(c);
    EXPECT_EQ(b->wakes, 1) << "the last one leaving moves nobody";
    // Puts c behind b again, so that b's destruction has somebody to move up.
    ASSERT_TRUE(counter->StartQueue(c, p));
    // A role that is destroyed while waiting drops out.
    Engine().DestroyImmediate(b->GetNode());
    ASSERT_TRUE(counter->StartQueue(c, p));
    EXPECT_EQ(p, counter->QueueSlots()[0]);
    EXPECT_EQ(c->wakes, 1) << "the one behind a role gone moves up";
}

// The rooms are compared by desk points divided by the students on the way plus one, in whole
// numbers, and the larger result sorts first with -1. The one added stands for the student who is
// choosing.
TEST_F(WorldRoomOrder, MoreDeskPointsPerStudentOnTheWayOrdersFirst) {
    // A room with desks of the given point counts (level 1) and one unbought desk that never counts.
    auto room = [&](std::vector<int> desks, int onTheWay) {
        std::vector<json> items;
        for (int points : desks)
            items.push_back(ItemNode("Desk", 1010, "KeZhuo_CG_1", std::vector<int>(points, 1)));
        // Counting this desk by mistake would show: the first case would become 33 / 5 = 6 against
        // 13 / 2 = 6, a tie instead of -1. The board's two points would do the same, with 32 / 5
        // and 12 / 2.
        items.push_back(ItemNode("Unbought", 1010, "KeZhuo_CG_1", {1, 1, 1}));
        items.push_back(ItemNode("Board", 1009, "JiangTai_CG_1", {5, 5}));
        auto* r = Place(RoomNode("Class", 7, 0, items))->GetComponent<Room>();
        // Levels are set by hand because this test never calls StartCampus, which would take them
        // from the save.
        for (Item* i : r->items) i->Lv = i->GetNode()->Name() == "Unbought" ? 0 : 1;
        r->WillEnterRoleNum = onTheWay;
        return r;
    };
    struct Case {
        std::vector<int> desks;
        int onWay;
        std::vector<int> otherDesks;
        int otherOnWay;
        int expected;
    };
    // A count of -1 on the way would make the divisor 0. Such a room must not crash the
    // comparison, and it sorts behind a room with just 1 / 1 = 1 point per student, whichever side
    // it is on.
    const Case cases[] = {
        {{15, 15}, 4, {10}, 1, -1},                       // 30 / 5 = 6 against 10 / 2 = 5
        {{15, 15}, 4, {9}, 1, -1},                        // 9 / 2 = 4 in whole numbers
        {{10}, 1, {15, 15}, 4, 1},  {{6}, 2, {4}, 1, 0},  // 2 against 2
        {{}, 0, {}, 3, 0},                                // no desks: all equal
        {{10}, -1, {1}, 0, 1},      {{1}, 0, {10}, -1, -1},
    };
    for (const auto& c : cases) {
        Room* a = room(c.desks, c.onWay);
        Room* b = room(c.otherDesks, c.otherOnWay);
        EXPECT_EQ(a->CompareTo(*b), c.expected)
            << a->GetKeZhuoCount() << "/" << c.onWay << " vs " << b->GetKeZhuoCount() << "/" << c.otherOnWay;
    }
}

// A lone number holds for every level, while in a comma list level n takes entry n, counted from
// 1. Spaces around a number are ignored, and an entry that is not a number gives action 1, even
// when its neighbours are valid.
TEST_F(WorldActionName, OneNumberForAllLevelsOrOnePerLevel) {
    struct Case {
        const char* actionName;
        int level;
        int expected;
    };
    const Case cases[] = {
        {"1", 1, 1},
        {"12", 4, 12},
        {" 5 ", 2, 5},
        {"7,8,21", 1, 7},
        {"7,8,21", 2, 8},
        {"7,8,21", 3, 21},
        {"7,x,21", 2, 1},
        {"abc", 1, 1},
        {"", 1, 1},
        // Levels outside the list take its nearest end.
        {"7,8,21", 0, 7},
        {"7,8,21", 5, 21},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Item::ActionId(c.actionName, c.level), c.expected)
            << '"' << c.actionName << "\" at " << c.level;
}

// The lookup starts from the act spot's node, which leads to the point and its config row. Both
// points of the desk share saved level 2 but give 8 and 7, so the row matters as well as the
// level.
TEST_F(WorldActionName, ThePointRowAndTheSavedLevelChooseTheAction) {
    StartCampus();
    auto* desk1 = Get<Item>("Teach0/Class0/Desk1");  // saved level 2
    desk1->Lv = 1;                                   // the saved level counts, not the shown one
    const auto* first = desk1->GetActionConifg(desk1->points[0]->actPoint);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, 8);
    const auto* second = desk1->GetActionConifg(desk1->points[1]->actPoint);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->id, 7);

    auto* counter = Get<Item>("Shop0/ShopRoom/Counter");
    EXPECT_EQ(counter->GetWorkingObj(counter->points[0]->actPoint), "Coins");
    EXPECT_EQ(counter->GetAfterObj(counter->points[0]->actPoint), "Bag");
    EXPECT_EQ(counter->GetPointUid(counter->points[1]->actPoint), counter->points[1]->uid);
    // The desk's act spot does not belong to the counter, so the counter answers 0 instead of
    // searching other items.
    EXPECT_EQ(counter->GetPointUid(desk1->points[0]->actPoint), 0u);
}

TEST_F(WorldBuiltState, BuildingsRoomsAndModelsFollowTheSave) {
    // Must exist before StartCampus, because the missing prefab warning checked at the end is
    // logged while the campus starts.
    LogCapture log;
    StartCampus();
    // Reads the node's own flag and not its parents', so a child can count as active under a
    // hidden parent. A missing node fails the test and then reads as inactive instead of being
    // dereferenced.
    auto active = [&](const std::string& path) {
        engine::Node* n = Find(path);
        EXPECT_NE(n, nullptr) << path;
        return n && n->ActiveSelf();
    };
    struct Case {
        const char* path;
        bool active;
    };
    const Case cases[] = {
        {"Dorm0/交互区域", false},   // built building: no empty plot
        {"Dorm0/Room0/环境", true},  // built room
        {"Dorm0/Room0/交互区域/inRoomGround", false},
        {"Dorm0/Room1/环境", false},  // unbuilt, next in line: build marker
        {"Dorm0/Room1/交互区域/inRoomGround/+HAO", true},
        {"Dorm0/Room2/交互区域/inRoomGround/+HAO", false},
        {"Dorm0/Room0/Bed0/Chuang_1", true},   // level 1
        {"Dorm0/Room0/Bed1/Chuang_1", false},  // level 0: hidden
        {"Dorm0/Room1/Bed0/Chuang_1", false},  // unbuilt room: item children hidden
        {"Shop0/交互区域", true},              // unbuilt building: plot shown, rooms hidden
        {"Shop0/ShopRoom/Counter", false},
        {"Dorm0/Room0/Tips_01", false},  // room tips start hidden
    };
    for (const auto& c : cases) EXPECT_EQ(active(c.path), c.active) << c.path;

    // Only the first unbuilt room after the built ones is next in line, so Room1 is marked and
    // Room2 is not.
    EXPECT_TRUE(Get<Room>("Dorm0/Room1")->IsPreBuilt);
    EXPECT_FALSE(Get<Room>("Dorm0/Room2")->IsPreBuilt);
    EXPECT_FALSE(Get<Building>("Shop0")->IsBuilt);

    // Level 2 comes from its prefab, placed where the level-1 model stood; the old one goes.
    auto* desk1 = Get<Item>("Teach0/Class0/Desk1");
    ASSERT_NE(desk1->Model(), nullptr);
    EXPECT_EQ(desk1->Model()->Name(), "KeZhuo_CG_2");
    // The effect node has to be looked up again in the new model, as the one from the old model
    // goes away with it.
    EXPECT_EQ(desk1->FX3, desk1->Model()->Find("FX3"));
    // The replaced model is looked for only after a frame has passed.
    Step();
    EXPECT_EQ(Find("Teach0/Class0/Desk1/KeZhuo_CG_1"), nullptr);

    // No prefab for level 3: a warning, and the item keeps the model it has.
    auto* desk = Get<Item>("Teach0/Class1/Desk0");
    // The level stays 3 even though the model on show is still the one for level 1.
    EXPECT_EQ(desk->Lv, 3);
    EXPECT_TRUE(log.Contains("路径没有找到对应预制体:Prefabs/Items/1010/KeZhuo_CG_3"));
    ASSERT_NE(desk->Model(), nullptr);
    EXPECT_EQ(desk->Model()->Name(), "KeZhuo_CG_1");
}

TEST_F(WorldListeners, LevelUpRaisesTheSavedLevelAndSwapsTheModel) {
    StartCampus();
    auto* bed = Get<Item>("Dorm0/Room0/Bed0");
    // Copied by value before the event, because the level-up replaces the model this position is
    // read from.
    const Vec3 where = bed->Model()->LocalPosition();
    const int total = Data().GetMapTotalLv(Constant::MapID::QingBei);
    EventCount earn(EventManager::Get().OnEarnChanged);
    EventCount stars(EventManager::Get().OnMapStarChange);

    // The arguments are the building's kind and index, then the room's index and the item's index.
    // The bed goes from level 1 to 2, which also raises the map's total by exactly one.
    EventManager::Get().OnItemLevelUp.BroadCastEvent(BuildingID::Dormitory, 0, 0, 0);

    EXPECT_EQ(Data().GetItemData(bed->Uid)->Lv, 2);
    EXPECT_EQ(bed->Lv, 2);
    ASSERT_NE(bed->Model(), nullptr);
    EXPECT_EQ(bed->Model()->Name(), "Chuang_2");
    ExpectNear(bed->Model()->LocalPosition(), where);
    EXPECT_EQ(earn.n, 1);
    EXPECT_EQ(stars.n, 1);
    EXPECT_EQ(Data().GetMapTotalLv(Constant::MapID::QingBei), total + 1);

    // Another building's event leaves this one alone.
    EventManager::Get().OnItemLevelUp.BroadCastEvent(BuildingID::Dormitory, 1, 0, 0);
    EXPECT_EQ(Data().GetItemData(bed->Uid)->Lv, 2);
}

// The preview switches on the hidden model and turns its Shadow node off. Hiding the preview must
// undo both, or the item would stay visible or lose its shadow once bought.
TEST_F(WorldBuiltState, PreviewOfAnUnboughtItemShowsItsModelWithoutShadows) {
    StartCampus();
    auto* bed = Get<Item>("Dorm0/Room0/Bed1");  // level 0, model hidden
    engine::Node* model = bed->Model();
    ASSERT_NE(model, nullptr);
    engine::Node* shadow = model->Find("Shadow");
    bed->ShowNextLvEffect();
    EXPECT_TRUE(model->ActiveSelf());
    EXPECT_FALSE(shadow->ActiveSelf());
    bed->HideNextLvEffect();
    EXPECT_FALSE(model->ActiveSelf());
    EXPECT_TRUE(shadow->ActiveSelf());

    LogCapture log;
    Get<Item>("Dorm0/Room2/Bed0")->ShowNextLvEffect();  // its room is not built: no model known
    EXPECT_TRUE(log.Contains("Model为空, name : Chuang  0"));
}

TEST_F(WorldBuiltState, BoughtItemsCutTheirFloorOutOfTheWalkableGraph) {
    engine::nav::NavGraphDesc desc;
    desc.walkable.push_back(engine::nav::NavArea::Rect({5, 5}, {20, 20}));
    // The graph has to exist before StartCampus, since the bought items cut their areas out of it
    // as they take their levels.
    auto graph = Engine().GetNav().Build(desc);
    StartCampus();
    EXPECT_FALSE(graph->IsWalkable(Vec3{2, 0, 2})) << "Bed0, level 1";
    EXPECT_TRUE(graph->IsWalkable(Vec3{6, 0, 2})) << "Bed1, level 0";
    // This spot lies just beyond the level 1 bed's area, which reaches less than 0.8 from z = 2.
    // It is checked again after the level-up, when the longer model covers it.
    EXPECT_TRUE(graph->IsWalkable(Vec3{2, 0, 2.8f}));

    // The last argument is the item index, so this buys Bed1 and takes it from level 0 to 1.
    EventManager::Get().OnItemLevelUp.BroadCastEvent(BuildingID::Dormitory, 0, 0, 1);
    EXPECT_FALSE(graph->IsWalkable(Vec3{6, 0, 2})) << "Bed1 bought";
    // The longer level-2 model cuts a longer area.
    EventManager::Get().OnItemLevelUp.BroadCastEvent(BuildingID::Dormitory, 0, 0, 0);
    EXPECT_FALSE(graph->IsWalkable(Vec3{2, 0, 2.8f}));
}

// Creating the building marks it built in the save, hides the empty plot and shows the contents of
// its rooms. The first room is not built by this; it only becomes the next in line and shows its
// build marker.
TEST_F(WorldListeners, BuildingABuildingShowsItsFirstRoomAsNextInLine) {
    StartCampus();
    EventCount earn(EventManager::Get().OnEarnChanged);
    EventManager::Get().OnBuildingCreate.BroadCastEvent(BuildingID::Shop, 0);
    auto* shop = Get<Building>("Shop0");
    EXPECT_TRUE(shop->IsBuilt);
    EXPECT_EQ(shop->Data()->isBuilt, 1);
    EXPECT_FALSE(Find("Shop0/交互区域")->ActiveSelf());
    EXPECT_TRUE(Find("Shop0/ShopRoom/Counter")->ActiveSelf());
    EXPECT_TRUE(Get<Room>("Shop0/ShopRoom")->IsPreBuilt);
    EXPECT_TRUE(Find("Shop0/ShopRoom/交互区域/inRoomGround/+HAO")->ActiveSelf());
    EXPECT_EQ(earn.n, 1);
}

TEST_F(WorldListeners, BuildingTheLastRoomRaisesNoEarnChange) {
    StartCampus();
    struct Case {
        BuildingID building;
        int room;
        int earnChanges;
        const char* nextMarker;  // the build marker that must show afterwards, if any
    };
    // The order of the rows matters: Room1 has to be built before Room2, and each row builds on
    // the state the previous one left. A room with a successor raises one earn change, the last
    // room of a building none.
    const Case cases[] = {
        {BuildingID::Dormitory, 1, 1, "Dorm0/Room2/交互区域/inRoomGround/+HAO"},
        {BuildingID::Dormitory, 2, 0, nullptr},  // the last room
        {BuildingID::Teaching, 2, 0, nullptr},   // the toilet, last after two built classrooms
    };
    for (const auto& c : cases) {
        // Created anew for each case, so every count starts at zero.
        EventCount earn(EventManager::Get().OnEarnChanged);
        EventManager::Get().OnRoomCreate.BroadCastEvent(c.building, 0, c.room);
        EXPECT_EQ(earn.n, c.earnChanges) << Constant::Name(c.building) << " room " << c.room;
        EXPECT_EQ(Data().GetRoomData(c.building, 0, c.room)->isBuilt, 1);
        if (c.nextMarker) {
            EXPECT_TRUE(Find(c.nextMarker)->ActiveSelf());
        }
    }
    auto* room2 = Get<Room>("Dorm0/Room2");
    EXPECT_TRUE(room2->IsBuilt);
    EXPECT_TRUE(Find("Dorm0/Room2/环境")->ActiveSelf());
    EXPECT_FALSE(Find("Dorm0/Room2/交互区域/inRoomGround")->ActiveSelf());
}

// The two tips answer different questions. The building's depends on whether the save lists any
// worker, the room's on whether a suitable role is heading there, so hiring alone clears only the
// first.
TEST_F(WorldMarkers, LackOfStaffShowsOnlyInBusinessHours) {
    GameManager* gm = StartCampus();
    // The shop starts unbuilt, so the building and then its room are created first; otherwise
    // there would be no business to lack staff for.
    EventManager::Get().OnBuildingCreate.BroadCastEvent(BuildingID::Shop, 0);
    EventManager::Get().OnRoomCreate.BroadCastEvent(BuildingID::Shop, 0, 0);
    auto* shop = Get<Building>("Shop0");
    auto* room = Get<Room>("Shop0/ShopRoom");
    auto* clock = TimeManager::GetInstance();
    auto* counter = Get<Item>("Shop0/ShopRoom/Counter");

    struct Case {
        int hour;
        bool hired;
        bool cashierComing;
        bool buildingTip;
        bool roomTip;
    };
    const Case cases[] = {
        {10, false, false, true, true},
        {10, true, false, false, true},  // hired, but nobody heads for the room
        {10, true, true, false, false},
        {22, false, false, false, false},  // closed: both hidden
    };
    TestRole* cashier = AddRole(gm, RoleID::ShouYinYuan);
    AddRole(gm, RoleID::XueSheng)->TargetUid = counter->points[1]->uid;  // students do not count
    for (const auto& c : cases) {
        clock->SetHour(c.hour);
        shop->Data()->workers = c.hired ? std::vector<int>{4} : std::vector<int>{};
        // The target is the uid of a point at the counter, not of the room, and still counts as
        // coming to the room.
        cashier->TargetUid = c.cashierComing ? counter->points[0]->uid : 0;
        // Both checks are called directly, so the result does not wait for the clock to trigger
        // them.
        shop->OnCheckLackWorker();
        shop->OnCheckBusiness();
        EXPECT_EQ(shop->LackWorkerTip()->ActiveSelf(), c.buildingTip) << "hour " << c.hour;
        EXPECT_EQ(room->LackWorkerTip()->ActiveSelf(), c.roomTip) << "hour " << c.hour;
    }
}

// Starting a buff sets the time left to the larger of what remains and the new length: 600 seconds
// for the first kind of call and 1200 with true. At 500 left a 1200 buff takes over, while at 1190
// left a 600 buff changes nothing.
TEST_F(WorldGoodEvent, ABuffKeepsTheLongerTimeAndCountsDownOncePerSecond) {
    StartCampus();
    auto* teaching = Get<Building>("Teach0");
    EventCount<LeftUIName, int> notices(EventManager::Get().OnLeftUIShow);
    teaching->StartGoodSEBuff(false, Constant::SpecialAwardType::TimeBuff, 2);
    EXPECT_TRUE(teaching->IsBuffed);
    EXPECT_EQ(teaching->BuffTime(), 600);
    EXPECT_TRUE(Find("Teach0/FXBUFF2")->ActiveSelf());
    EXPECT_EQ(notices.n, 1);
    // Uses in the building take half as long.
    auto& config = Ondo::Data::GameConfigManager::instance();
    // The buff belongs to the building, but the factor is asked for with the uid of one of its
    // rooms. It reads 2 while the buff runs and 1 again after it ends.
    EXPECT_FLOAT_EQ(config.TimeAddition(Get<Room>("Teach0/Class0")->Uid), 2);

    Step(200, 0.5f);  // 100 s
    EXPECT_EQ(teaching->BuffTime(), 500);
    teaching->StartGoodSEBuff(true, Constant::SpecialAwardType::TimeBuff, 2);
    EXPECT_EQ(teaching->BuffTime(), 1200);
    // 20 steps of half a second make 10 seconds. If the second start had added its own countdown,
    // 1180 would be left instead of 1190.
    Step(20, 0.5f);
    EXPECT_EQ(teaching->BuffTime(), 1190) << "one countdown, not two";
    teaching->StartGoodSEBuff(false, Constant::SpecialAwardType::TimeBuff, 2);
    EXPECT_EQ(teaching->BuffTime(), 1190) << "a shorter buff does not cut the time left";

    // 1200 seconds pass, a little more than the 1190 left, so the buff runs out within these
    // steps.
    Step(2400, 0.5f);
    EXPECT_FALSE(teaching->IsBuffed);
    EXPECT_FALSE(Find("Teach0/FXBUFF2")->ActiveSelf());
    EXPECT_FLOAT_EQ(config.TimeAddition(Get<Room>("Teach0/Class0")->Uid), 1);
}
