// Roles asleep while they wait for somebody else: the one they wait for wakes them when it acts, and
// only then; a sleeper destroyed meanwhile is simply not there to wake.
#include "game/roles/body_fixture.h"

namespace body_test {
namespace {

constexpr int kServe = 1;  // the one meta event each role here runs

constexpr double kLong = 1000;  // seconds: asleep until woken

class BodyWake : public BodyTest {
protected:
    double Now() { return Engine().GetTime().time; }
    // A student on its way to use the counter's student point.
    std::pair<Role*, UseItem*> Customer(Vec3 at) {
        Role* s = MakeRole(Constant::RoleID::XueSheng, at);
        s->TargetUid = PointUid("Shop0/ShopRoom/Counter", 1);
        return {s, RoutineOf(s)->Add<UseItem>(kServe, true)};
    }
};

TEST_F(BodyWake, TheHeadOfAnItemsQueueSleepsUntilAPointFreesAndTheOneBehindUntilTheQueueMoves) {
    auto [a, useA] = Customer({38, 0, -9});
    auto [b, useB] = Customer({39, 0, -9});
    auto [c, useC] = Customer({40, 0, -9});
    Step();
    for (Role* r : {a, b, c}) {
        RoutineOf(r)->Start(kServe);
        Step();
    }
    ASSERT_TRUE(RunUntilTrue([&] { return useA->IsActing && useB->IsWaitingForOthers() && useC->IsWaitingForOthers(); }));
    EXPECT_FALSE(useA->IsWaitingForOthers()) << "acting, not waiting";
    b->SleepRole(Now() + kLong);
    c->SleepRole(Now() + kLong);

    // The point is taken again at once by nobody: the head wakes, the one behind sleeps on.
    useA->SetStepCompleted();
    ASSERT_TRUE(RunUntilTrue([&] { return useA->RunState == MetaEventState::Ended; }, 3));
    EXPECT_FALSE(b->IsAsleep()) << "the freed point concerns the head";
    EXPECT_TRUE(c->IsAsleep()) << "nothing has moved for the one behind yet";
    ASSERT_TRUE(RunUntilTrue([&] { return useB->CurrentStep() == int(UseItem::Step::WalkToItem); }, 1));
    EXPECT_FALSE(c->IsAsleep()) << "the head left the queue: the one behind moves up";
    EXPECT_FALSE(useB->IsWaitingForOthers());
}

TEST_F(BodyWake, OneBehindInTheQueueAskedToEndWaitsOnWhileItsRoutineMayNotBreakOff) {
    auto [a, useA] = Customer({38, 0, -9});
    auto [b, useB] = Customer({39, 0, -9});
    Step();
    for (Role* r : {a, b}) {
        RoutineOf(r)->Start(kServe);
        Step();
    }
    ASSERT_TRUE(RunUntilTrue([&] { return useA->IsActing && useB->IsWaitingForOthers(); }));
    TestRoutine* routine = RoutineOf(b);
    // An ending asked for is honoured only where the routine may break off: only there is it no wait.
    struct Case {
        const char* what;
        bool asked, canBreak, quiet;
    };
    const Case cases[] = {
        {"nothing asked", false, true, true},
        {"asked to end, may break off", true, true, false},
        {"asked to end, may not break off", true, false, true},
    };
    for (const Case& c : cases) {
        routine->isCompleting = c.asked;
        routine->SetCanBreak(c.canBreak);
        EXPECT_EQ(routine->IsWaitingQuietly(), c.quiet) << c.what;
    }
    // Asleep so, the queue moving wakes it.
    b->SleepRole(Now() + kLong);
    useA->SetStepCompleted();
    ASSERT_TRUE(RunUntilTrue([&] { return useA->RunState == MetaEventState::Ended; }, 3));
    EXPECT_FALSE(b->IsAsleep()) << "the head left: the one asked to end moves up all the same";
}

TEST_F(BodyWake, ACashierSleepsUntilACustomerTakesItsPlaceAndTheCustomerUntilTheCheck) {
    Role* cashier = MakeRole(Constant::RoleID::ShouYinYuan, {40, 0, 3});
    cashier->TargetUid = PointUid("Shop0/ShopRoom/Counter", 0);
    cashier->IsInPosition = true;
    auto* work = RoutineOf(cashier)->Add<Work>(kServe, true);
    auto [s, use] = Customer({40, 0, -8});
    Step();
    cashier->SleepRole(Now() + kLong);
    Step(5);
    EXPECT_TRUE(cashier->IsAsleep()) << "nobody at the counter yet";
    RoutineOf(s)->Start(kServe);
    ASSERT_TRUE(RunUntilTrue([&] { return use->IsActing; }));
    EXPECT_FALSE(cashier->IsAsleep()) << "a customer in its place wakes the cashier";

    // The cashier at work on this customer; the customer asleep until it is checked.
    cashier->CheckRole = s;
    RoutineOf(cashier)->Start(kServe);
    ASSERT_TRUE(RunUntilTrue([&] { return work->CurrentStep() == int(Work::Step::Work); }, 10));
    s->SleepRole(Now() + kLong);
    Step(3);
    EXPECT_TRUE(s->IsAsleep());
    work->SetStepCompleted();
    Step();
    EXPECT_TRUE(cashier->IsChecked);
    EXPECT_FALSE(s->IsAsleep()) << "the check wakes the customer";
}

TEST_F(BodyWake, ASleepingCashierDestroyedBeforeItsCustomerComesIsNotWoken) {
    Role* cashier = MakeRole(Constant::RoleID::ShouYinYuan, {40, 0, 3});
    cashier->TargetUid = PointUid("Shop0/ShopRoom/Counter", 0);
    cashier->IsInPosition = true;
    auto [s, use] = Customer({40, 0, -8});
    Step();
    cashier->SleepRole(Now() + kLong);
    Engine().DestroyImmediate(cashier->GetNode());
    RoutineOf(s)->Start(kServe);
    // The sanitizer build checks that the customer's arrival touches nothing of the cashier.
    ASSERT_TRUE(RunUntilTrue([&] { return use->IsActing; }));
    EXPECT_EQ(gm->GetOtherRole(Constant::RoleID::XueSheng, s->TargetUid), nullptr);
}

}  // namespace
}  // namespace body_test

namespace body_test {
namespace {

// Standing between idle walks is a clock: the frames counted are the frames the stand lasts, and the
// skipped frames run on to the same clock.
TEST_F(BodyWake, AStandBetweenIdleWalksLastsTheCountedFramesAndCatchingUpKeepsItsClock) {
    for (const float dt : {1.f / 60, 4.f / 60, 0.35f}) {
        SCOPED_TRACE(dt);
        uint64_t counted = 0;
        for (const bool caughtUp : {false, true}) {
            Role* r = MakeRole(Constant::RoleID::XueSheng, {40, 0, -8});
            auto* idle = RoutineOf(r)->Add<IdleWalk>(kServe);
            idle->SetRandomPosition(r->Position(), 2);
            RoutineOf(r)->Start(kServe);
            EXPECT_EQ(idle->StandingFrames(dt, 100000), 0u) << "walking, not standing";
            idle->OnTargetReached();
            idle->OnUpdate();
            ASSERT_EQ(idle->CurrentStep(), int(IdleWalk::Step::Stand));
            Engine().GetTime().deltaTime = dt;
            auto framesUntilTheStandEnds = [&] {
                for (uint64_t f = 0; f < 100000; ++f) {
                    idle->OnUpdate();
                    if (!idle->IsStanding()) return f;
                }
                return uint64_t(-1);
            };
            if (!caughtUp) {
                counted = idle->StandingFrames(dt, 100000);
                EXPECT_GT(counted, 0u);
                EXPECT_EQ(framesUntilTheStandEnds(), counted);
            } else {
                idle->CatchUpStanding(counted, dt);
                EXPECT_EQ(framesUntilTheStandEnds(), 0u) << "the next frame ends the stand";
            }
            Engine().DestroyImmediate(r->GetNode());
        }
    }
}

}  // namespace
}  // namespace body_test
