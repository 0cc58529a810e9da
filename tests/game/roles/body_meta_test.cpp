// Meta events on the fixture campus: hand-overs, queueing at an item, using an item to its end.
#include "game/roles/body_fixture.h"

namespace body_test {
namespace {

using FSM::StateName;

enum Names { kDoNothing = 0, kUse = 1, kOther = 2 };

TEST_F(BodyTest, BodyMetaHandOverWaitsUntilTheEventMayStop) {
    struct Case {
        const char* name;
        int running;  // the meta event current when the hand-over is asked for (-1: none running)
        bool force;
        bool atOnce;        // RunNextEvent answers true
        bool whileWalking;  // the hand-over happened before the use was over
    };
    const Case cases[] = {
        {"standing still may stop any time", kDoNothing, false, false, true},
        {"walking to an item may not stop", kUse, false, false, false},
        {"a forced hand-over happens at once", kUse, true, true, true},
        {"an event that is not running hands over at once", -1, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Role* r = MakeRole(Constant::RoleID::XueSheng, {2, 0, -6});
        r->TargetUid = PointUid("Dorm0/Room0/Bed0");
        TestRoutine* re = RoutineOf(r);
        auto* idle = re->Add<DoNothing>(kDoNothing, true);
        auto* use = re->Add<UseItem>(kUse, true);
        auto* other = re->Add<DoNothing>(kOther, true);
        Step();
        MetaEvent* current = c.running == kUse ? static_cast<MetaEvent*>(use) : idle;
        if (c.running >= 0) re->Start(c.running);
        Step(5);
        EXPECT_EQ(current->RunNextEvent(other, re, kOther, c.force), c.atOnce);
        Step();
        const bool handedOver = re->CurMEName == kOther && other->RunState == MetaEventState::Running;
        EXPECT_EQ(handedOver, c.whileWalking);
        if (c.whileWalking) {
            EXPECT_EQ(current->RunState, c.running >= 0 ? MetaEventState::Ended : MetaEventState::NoInit);
            continue;
        }
        // The use goes on to its end: arrival, the action (completed by the routine), the one-shot end.
        ASSERT_TRUE(RunUntilTrue([&] { return use->IsActing; }));
        EXPECT_EQ(re->CurMEName, kUse);
        use->SetStepCompleted();
        ASSERT_TRUE(RunUntilTrue([&] { return re->CurMEName == kOther; }, 3));
        EXPECT_EQ(use->RunState, MetaEventState::Ended);
        EXPECT_EQ(other->RunState, MetaEventState::Running);
    }
}

TEST_F(BodyTest, BodyUseItemWalksToTheItemPointAndActsThere) {
    Role* r = MakeRole(Constant::RoleID::XueSheng, {2, 0, -6});
    const uint32_t uid = PointUid("Dorm0/Room0/Bed0");
    r->TargetUid = uid;
    auto* use = RoutineOf(r)->Add<UseItem>(kUse, true);
    Step();
    RoutineOf(r)->Start(kUse);
    EXPECT_FALSE(use->IsLasting()) << "the bed's action plays once";
    ASSERT_TRUE(RunUntilTrue([&] { return use->IsActing; }));
    auto* point = gm->GetPoint(uid);
    EXPECT_TRUE(point->isUsing);
    EXPECT_TRUE(r->IsInPosition);
    EXPECT_EQ(use->CurrentStep(), int(UseItem::Step::UseItem));
    EXPECT_LT(Global::GetDistanceOnYPlane(r->Position(), point->actPoint->Position()), 0.01f);
    Step(3);
    EXPECT_EQ(r->m_FSM.ActiveName(), StateName::Idle) << "a one-shot action waits in Idle until it is done";
}

TEST_F(BodyTest, BodyUseItemOneShotEndsAfterItsAnimationAndReleasesTheCashier) {
    Role* cashier = MakeRole(Constant::RoleID::ShouYinYuan, {40, 0, 0}, false);
    Role* s = MakeRole(Constant::RoleID::XueSheng, {40, 0, -8});
    const uint32_t studentPoint = PointUid("Shop0/ShopRoom/Counter", 1);
    cashier->TargetUid = PointUid("Shop0/ShopRoom/Counter", 0);
    cashier->IsInPosition = true;
    s->TargetUid = studentPoint;
    auto* use = RoutineOf(s)->Add<UseItem>(kUse, true);
    Step();
    RoutineOf(s)->Start(kUse);
    ASSERT_TRUE(RunUntilTrue([&] { return use->IsActing; }));
    cashier->CheckRole = s;
    cashier->IsChecked = true;
    use->SetStepCompleted();
    Step(2);
    EXPECT_EQ(use->CurrentStep(), int(UseItem::Step::StopUse));
    EXPECT_FALSE(use->IsActing);
    // The step is complete, but the event lasts until "pay" (0.5 s) has played.
    Step(15);
    EXPECT_EQ(use->RunState, MetaEventState::Running);
    EXPECT_EQ(s->m_FSM.ActiveName(), StateName::Work);
    ASSERT_TRUE(RunUntilTrue([&] { return use->RunState == MetaEventState::Ended; }, 2));
    EXPECT_FALSE(gm->GetPoint(studentPoint)->isUsing);
    EXPECT_EQ(s->TargetUid, Global::GetRoomUid(studentPoint));
    EXPECT_FALSE(s->IsInPosition);
    EXPECT_FALSE(cashier->CheckRole);
    EXPECT_FALSE(cashier->IsChecked);
}

TEST_F(BodyTest, BodyQueueAtAnItemFillsMovesUpAndTakesTheFreedPoint) {
    auto* counter = Get<Objects::Item>("Shop0/ShopRoom/Counter");
    ASSERT_EQ(counter->QueueSlots().size(), 2u);
    const uint32_t studentPoint = PointUid("Shop0/ShopRoom/Counter", 1);
    std::vector<Role*> students;
    std::vector<UseItem*> uses;
    for (int i = 0; i < 4; ++i) {
        Role* s = MakeRole(Constant::RoleID::XueSheng, {38.f + i, 0, -9});
        s->TargetUid = studentPoint;
        uses.push_back(RoutineOf(s)->Add<UseItem>(kUse, true));
        students.push_back(s);
    }
    Step();
    for (int i = 0; i < 4; ++i) {
        RoutineOf(students[i])->Start(kUse);
        Step();
    }
    Role *a = students[0], *b = students[1], *c = students[2];
    // The first takes the free point; two wait in the queue; the fourth finds it full.
    EXPECT_EQ(uses[0]->CurrentStep(), int(UseItem::Step::WalkToItem));
    EXPECT_EQ(uses[1]->CurrentStep(), int(UseItem::Step::Queue));
    EXPECT_EQ(uses[2]->CurrentStep(), int(UseItem::Step::Queue));
    EXPECT_EQ(uses[3]->RunState, MetaEventState::Ended);
    EXPECT_TRUE(uses[3]->IsFailed);
    EXPECT_TRUE(uses[1]->isCanStop) << "queueing at its slot may be interrupted";

    // The waiting ones reach their slots and end up facing along them, standing.
    const auto& slots = counter->QueueSlots();
    auto facing = [&](Role* r, const Objects::QueuePoint& slot) {
        const Vec3 f = r->GetNode()->Forward();
        return f.x * slot.dir.x + f.z * slot.dir.z > std::cos(6 * 3.14159f / 180) * slot.dir.Length();
    };
    ASSERT_TRUE(RunUntilTrue(
        [&] { return facing(b, slots[0]) && facing(c, slots[1]) && !b->IsTurning() && !c->IsTurning(); }));
    EXPECT_LE(Global::GetDistanceOnYPlane(b->Position(), slots[0].pos), 1.f);
    EXPECT_LE(Global::GetDistanceOnYPlane(c->Position(), slots[1].pos), 1.f);
    EXPECT_EQ(b->m_FSM.ActiveName(), StateName::Idle);
    // Turned away while waiting: it turns back over half a second.
    b->GetNode()->SetRotation(engine::Quat::Euler(0, 90, 0));
    Step(10);
    EXPECT_TRUE(b->IsTurning());
    EXPECT_FALSE(facing(b, slots[0]));
    Step(30);
    EXPECT_TRUE(facing(b, slots[0]));

    // The first one is done: the head of the queue takes the point, the next one moves up.
    ASSERT_TRUE(RunUntilTrue([&] { return uses[0]->IsActing; }));
    uses[0]->SetStepCompleted();
    ASSERT_TRUE(RunUntilTrue([&] { return uses[0]->RunState == MetaEventState::Ended; }, 3));
    ASSERT_TRUE(RunUntilTrue([&] { return uses[1]->CurrentStep() == int(UseItem::Step::WalkToItem); }, 1));
    EXPECT_EQ(b->TargetUid, studentPoint);
    EXPECT_FALSE(uses[1]->isCanStop);
    ASSERT_TRUE(RunUntilTrue([&] { return Global::GetDistanceOnYPlane(c->Position(), slots[0].pos) <= 1; }));
    EXPECT_EQ(uses[2]->CurrentStep(), int(UseItem::Step::Queue));
    (void)a;
}

}  // namespace
}  // namespace body_test

namespace body_test {
namespace {

TEST_F(BodyTest, BodyQueueInRoomWithoutQueueFails) {
    Role* r = MakeRole(Constant::RoleID::XueSheng, {40, 0, -8});
    r->TargetUid = gm->GetRoom(PointUid("Shop0/ShopRoom/Counter"))->Uid;
    auto* q = RoutineOf(r)->Add<QueueInRoom>(kUse);
    Step();
    RoutineOf(r)->Start(kUse);
    Step(3);
    EXPECT_TRUE(q->IsFailed);
    EXPECT_EQ(q->RunState, MetaEventState::Ended);
}

// A post whose action plays once: finishing the work marks the customer served, plays the action, and
// only then goes back to waiting.
TEST_F(BodyTest, BodyWorkOneShotServesThenWaitsAgain) {
    Role* r = MakeRole(Constant::RoleID::ShouYinYuan, {40, 0, 3});
    r->TargetUid = PointUid("Shop0/ShopRoom/Counter", 0);
    auto* work = RoutineOf(r)->Add<Work>(kUse, false);
    Step();
    RoutineOf(r)->Start(kUse);
    // Not a staff member: it counts as on duty and serving nobody, so it goes straight to work.
    ASSERT_TRUE(RunUntilTrue([&] { return work->CurrentStep() == int(Work::Step::Work); }, 10));
    EXPECT_TRUE(r->IsInPosition);
    EXPECT_TRUE(work->IsActing);
    Step(5);
    work->SetStepCompleted();
    Step();
    EXPECT_TRUE(r->IsChecked);
    EXPECT_FALSE(work->IsActing);
    EXPECT_EQ(work->CurrentStep(), int(Work::Step::Work)) << "waits for the action to play";
    Step(60);
    EXPECT_EQ(work->CurrentStep(), int(Work::Step::Work));
    EXPECT_TRUE(work->IsActing) << "back through Idle to the next round of work";
}

TEST(BodyAnimationTable, HoldsEveryActionAndEveryTableAnimation) {
    Game game;
    auto table = engine::anim::AnimationTable::ForEngine(game.Engine());
    std::vector<std::string_view> names{
        Constant::ActionName::DaiJi_KangBao, Constant::ActionName::DaiJi_XiangZi,
        Constant::ActionName::BaoZheZou,     Constant::ActionName::TuoXiang,
        Constant::ActionName::KangBao,       Constant::ActionName::Zou,
        Constant::ActionName::Pao,           Constant::ActionName::DaRen};
    for (auto n : Constant::ActionName::DaiJi_Zhan) names.push_back(n);
    for (auto n : Constant::ActionName::DaiJi_Zuo) names.push_back(n);
    for (auto n : Constant::ActionName::Yu_TiaoWu) names.push_back(n);
    for (auto n : names) EXPECT_TRUE(table->Find(n)) << n;
    for (const auto& [id, action] : Ondo::Data::GameConfigManager::instance().ActionConfig) {
        const auto* clip = table->Find(action.aniName);
        ASSERT_TRUE(clip) << action.aniName;
        EXPECT_EQ(clip->loop, action.aniLoop) << action.aniName;
    }
}

}  // namespace
}  // namespace body_test
