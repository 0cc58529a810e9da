/*
 * Checks how the manager chooses rooms, item points and staff from the present state of the
 * campus. The tests write that state directly, as occupancy counters, isUsing flags and target
 * uids, instead of letting roles walk, and then ask for an answer. A uid answer of 0 and a null
 * pointer both mean that nothing fits. Roles count through the roster that AddRole fills, and
 * their target, wish and registered uids are what make a point taken. Within a test the state
 * carries over from one check to the next, so the order of the steps matters.
 */
#include <gtest/gtest.h>

#include "foundation/Global.h"
#include "game/world/WorldFixture.h"
#include "support/LogCapture.h"

using namespace world_test;
using Constant::BuildingID;
using Constant::ItemID;
using Constant::RoleID;
using Constant::RoomID;
using Objects::Item;
using Objects::ItemPoint;
using Objects::Room;

using WorldRoomChoice = WorldTest;
using WorldPoints = WorldTest;

// The head count inside is compared first and the count on the way only breaks ties; the two are
// never summed. In the first case the sums would be 1 against 5 and favour class0, yet class1 wins
// with 0 inside against 1.
TEST_F(WorldRoomChoice, FewestInsideThenFewestOnTheWayThenTheEarlier) {
    GameManager* gm = StartCampus();
    auto* class0 = Get<Room>("Teach0/Class0");
    auto* class1 = Get<Room>("Teach0/Class1");
    const uint32_t teaching = Get<Objects::Building>("Teach0")->Uid;
    struct Case {
        int inside0, onWay0, inside1, onWay1;
        Room* expected;
    };
    const Case cases[] = {
        {1, 0, 0, 5, class1},  // fewer inside wins, whatever is on the way
        {0, 2, 0, 1, class1},  // equal inside: fewer on the way
        {3, 1, 3, 1, class0},  // all equal: the earlier registered
        {0, 0, 2, 0, class0},
    };
    // All four counters are rewritten for each case, so nothing leaks from the case before.
    for (const auto& c : cases) {
        class0->RoleNum = c.inside0;
        class0->WillEnterRoleNum = c.onWay0;
        class1->RoleNum = c.inside1;
        class1->WillEnterRoleNum = c.onWay1;
        EXPECT_EQ(gm->GetMinRoleRoom(RoomID::ClassicClassRoom), c.expected);
        // The uid only has to identify the building: a room's uid works here, and the building's
        // own uid is passed further down.
        EXPECT_EQ(gm->GetMinRoleRoomInBuilding(RoomID::ClassicClassRoom, Global::GetRoomUid(teaching, 0)),
                  c.expected);
    }

    // An unbuilt room is never chosen, even when the built one is crowded.
    Get<Room>("Dorm0/Room0")->RoleNum = 9;
    EXPECT_EQ(gm->GetMinRoleRoom(RoomID::BedRoom), Get<Room>("Dorm0/Room0"));
    // The search stays inside the given building, so a classroom wanted in the dormitory gives
    // null although Teach0 has some.
    EXPECT_EQ(gm->GetMinRoleRoomInBuilding(RoomID::ClassicClassRoom, Get<Objects::Building>("Dorm0")->Uid),
              nullptr);

    // Captures from here on, so the message can only come from the lookup in the clinic.
    LogCapture log;
    EXPECT_EQ(gm->GetMinRoleRoomInBuilding(RoomID::BedRoom, Global::GetBuildingUid(BuildingID::Clinic, 0)),
              nullptr);
    EXPECT_TRUE(log.Contains("没有在此建筑物找到目标room:BedRoom"));
}

// GetPoint always has an answer here, if need be a busy point, while GetNoUsingPoint gives null
// when nothing is free. The EveryOne points serve only a role without points of its own: in the
// third case the student gets s0 or null although the EveryOne point is free.
TEST_F(WorldPoints, PointChoiceFallsBackToEveryOneAndAnswersABusyPointForQueueing) {
    Place(ItemNode("Loose", 1010, "KeZhuo_CG_1", {1, 1, 0}));
    auto* item = Engine().FindNode("Loose")->GetComponent<Item>();
    ItemPoint* s0 = item->points[0];
    ItemPoint* s1 = item->points[1];
    ItemPoint* any = item->points[2];
    struct Case {
        bool using0, using1, usingAny;
        RoleID role;
        ItemPoint* get;
        ItemPoint* free;
    };
    const Case cases[] = {
        {false, false, false, RoleID::XueSheng, s0, s0},    {true, false, false, RoleID::XueSheng, s1, s1},
        {true, true, false, RoleID::XueSheng, s0, nullptr},  // all busy: the first, to queue for
        {false, false, false, RoleID::LaoShi, any, any},     // no own point: the EveryOne points
        {false, false, true, RoleID::LaoShi, any, nullptr},
    };
    for (const auto& c : cases) {
        s0->isUsing = c.using0;
        s1->isUsing = c.using1;
        any->isUsing = c.usingAny;
        EXPECT_EQ(item->GetPoint(c.role), c.get);
        EXPECT_EQ(item->GetNoUsingPoint(c.role), c.free);
        // Starts at a real point, so the check below shows that a failed search overwrites the
        // argument with null.
        ItemPoint* out = s0;
        EXPECT_EQ(item->IsHaveNoUsingPoint(c.role, out), c.free != nullptr);
        EXPECT_EQ(out, c.free);
    }
}

TEST_F(WorldPoints, StudentAndTeacherPointsSkipUnbuiltItemsAndTakenTargets) {
    GameManager* gm = StartCampus();
    auto* room0 = Get<Room>("Dorm0/Room0");
    auto* bed0 = Get<Item>("Dorm0/Room0/Bed0");
    const uint32_t p0 = bed0->points[0]->uid;
    const uint32_t p1 = bed0->points[1]->uid;

    // Points are tried in order and the first one not in use is returned, so marking p0 busy moves
    // the answer to p1.
    EXPECT_EQ(gm->GetNoStudentTargetItemPointInRoom(room0->Uid, ItemID::Chuang), p0);
    bed0->points[0]->isUsing = true;
    EXPECT_EQ(gm->GetNoStudentTargetItemPointInRoom(room0->Uid, ItemID::Chuang), p1);
    bed0->points[0]->isUsing = false;
    // The first free point is someone's wish: the item is passed over though its second point is free,
    // and Bed1 is not bought.
    TestRole* student = AddRole(gm, RoleID::XueSheng);
    student->WishTargetUid = p0;
    EXPECT_EQ(gm->GetNoStudentTargetItemPointInRoom(room0->Uid, ItemID::Chuang), 0u);

    // Queueing for a desk: every point of the first bought desk is busy, it is still the answer.
    auto* desk0 = Get<Item>("Teach0/Class0/Desk0");
    for (auto* p : desk0->points) p->isUsing = true;
    // The room to search comes from the student's TargetUid. Only that changes between the two
    // calls, and the toilet has no such desk, hence the 0.
    student->TargetUid = Get<Room>("Teach0/Class0")->Uid;
    EXPECT_EQ(gm->GetMinQueueItemPoint(*student, ItemID::KeZhuo_CG), desk0->points[0]->uid);
    student->TargetUid = Get<Room>("Teach0/Toilet")->Uid;
    EXPECT_EQ(gm->GetMinQueueItemPoint(*student, ItemID::KeZhuo_CG), 0u);

    // Podiums: Class1's is not bought; a teacher heading for Class0's makes it taken.
    auto* podium0 = Get<Item>("Teach0/Class0/Podium");
    const uint32_t class0 = Get<Room>("Teach0/Class0")->Uid;
    // A value other than 0 beforehand shows that a negative answer resets it.
    uint32_t jt = 7;
    EXPECT_FALSE(gm->isHaveTeachInJiangTai(class0, jt));
    EXPECT_EQ(jt, 0u);
    EXPECT_EQ(gm->GetNoTeacherTargetJiangTaiPoint(), podium0->points[0]->uid);
    TestRole* teacher = AddRole(gm, RoleID::LaoShi);
    teacher->TargetUid = podium0->points[0]->uid;
    EXPECT_EQ(gm->GetNoTeacherTargetJiangTaiPoint(), 0u);
    // A desk's uid leads to the same classroom as the room's uid did above. The result is the uid
    // of the podium item, whereas GetNoTeacherTargetJiangTaiPoint returns the uid of a point.
    EXPECT_TRUE(gm->isHaveTeachInJiangTai(desk0->Uid, jt));
    EXPECT_EQ(jt, podium0->Uid);
}

// The customer point and the till are different points of one counter. The search goes from the
// given point to its item, then to a role of another kind whose target is at that item and who has
// arrived.
TEST_F(WorldPoints, OtherRoleIsTheStaffInPositionAtTheItem) {
    GameManager* gm = StartCampus();
    auto* counter = Get<Item>("Shop0/ShopRoom/Counter");
    const uint32_t till = counter->points[0]->uid;
    const uint32_t customer = counter->points[1]->uid;
    EXPECT_EQ(gm->GetOtherRole(RoleID::XueSheng, customer), nullptr);
    TestRole* cashier = AddRole(gm, RoleID::ShouYinYuan);
    cashier->TargetUid = till;
    EXPECT_EQ(gm->GetOtherRole(RoleID::XueSheng, customer), nullptr) << "not at the till yet";
    cashier->IsInPosition = true;
    EXPECT_EQ(gm->GetOtherRole(RoleID::XueSheng, customer), cashier);
    EXPECT_EQ(gm->GetOtherRole(RoleID::ShouYinYuan, till), nullptr) << "the cashier's own kind is skipped";
}

TEST_F(WorldPoints, HomePointsFollowTheRosterAndBuiltItems) {
    GameManager* gm = StartCampus();
    auto* bed0 = Get<Item>("Dorm0/Room0/Bed0");
    // Only Bed0 of Room0 is bought: two beds' worth of points.
    EXPECT_EQ(gm->GetItemPointAmount(ItemID::Chuang, RoleID::XueSheng), 2);
    EXPECT_EQ(gm->GetIdleItemPointAmount(ItemID::Chuang, RoleID::XueSheng), 2);
    {
        LogCapture log;
        // Two points are idle, yet registration answers 0 as long as the roster holds no student
        // who could take one.
        EXPECT_EQ(gm->RoleRegisterPoint(ItemID::Chuang, RoleID::XueSheng), 0u)
            << "no student on the roster yet";
        EXPECT_TRUE(log.Contains("没有找到符合的点:Chuang->XueSheng)"));
    }

    TestRole* a = AddRole(gm, RoleID::XueSheng);
    TestRole* b = AddRole(gm, RoleID::XueSheng);
    TestRole* c = AddRole(gm, RoleID::XueSheng);
    // Each uid is stored on its student before the next one asks, so a already holds the first
    // point when b gets the second. The third request then finds both of Bed0's points held.
    for (TestRole* s : {a, b}) s->RegisterPointUid = gm->RoleRegisterPoint(ItemID::Chuang, RoleID::XueSheng);
    EXPECT_EQ(a->RegisterPointUid, bed0->points[0]->uid);
    EXPECT_EQ(b->RegisterPointUid, bed0->points[1]->uid);
    EXPECT_EQ(gm->RoleRegisterPoint(ItemID::Chuang, RoleID::XueSheng), 0u);
    EXPECT_EQ(gm->GetIdleItemPointAmount(ItemID::Chuang, RoleID::XueSheng), 0);
    EXPECT_EQ(gm->GetRegRoleAmount(RoleID::XueSheng), 2);
    EXPECT_EQ(gm->GetUnRegRoleAmount(RoleID::XueSheng), 1);

    // Removing a student frees its bed at once; its object goes at the end of the frame.
    gm->RemoveRole(a);
    EXPECT_EQ(gm->GetIdleItemPointAmount(ItemID::Chuang, RoleID::XueSheng), 1);
    EXPECT_EQ(gm->GetRoleAmount(RoleID::XueSheng), 2);
    // The raw pointer must not be used once the step has destroyed the object; the Ref can still
    // be tested and turns false.
    engine::Ref<TestRole> gone(a);
    Step();
    EXPECT_FALSE(gone);
    // A role destroyed some other way leaves the roster too.
    Engine().DestroyImmediate(c->GetNode());
    EXPECT_EQ(gm->GetRoleAmount(RoleID::XueSheng), 1);

    TestRole* cashier = AddRole(gm, RoleID::ShouYinYuan);
    cashier->isStaff = true;
    cashier->workBuilding = BuildingID::Shop;
    // This second cashier has neither isStaff nor a workplace, so the count for shop 0 stays at 1.
    AddRole(gm, RoleID::ShouYinYuan);
    EXPECT_EQ(gm->GetWorkerAmountInBuilding(RoleID::ShouYinYuan, BuildingID::Shop, 0), 1);
    EXPECT_EQ(gm->GetWorkerAmountInBuilding(RoleID::ShouYinYuan, BuildingID::Shop, 1), 0);
}
