// A role asleep on its walk: its agent wakes it in the frame its own update would have acted in (the
// arrival, a stuck walk placed at its goal), something asked of it meanwhile wakes it at once, and a
// role gone while asleep, or a world no longer loaded, is never acted on by the watch.
#include "game/roles/body_fixture.h"
#include "roles/Worker.h"
#include "time/TimeManager.h"

namespace body_test {
namespace {

constexpr int kWalk = 1;
constexpr int kOther = 2;

// Walks straight to a goal, then stands: the frame of the arrival is kept. The arrival is the role's
// own check near the destination, or without one the agent's report of the path's end.
class WalkThere : public MetaEvent {
public:
    WalkThere(Role* role, Vec3 goal, bool toDestination) : MetaEvent(role, true), goal(goal) {
        _stepActions[0] = [this, toDestination] {
            Corners().assign({_role->Position(), this->goal});
            WalkAlong(engine::nav::PathStatus::Complete, this->goal, toDestination);
        };
        _stepActions[1] = [this] {
            arrivedFrame = _role->GetEngine().GetTime().frameCount;
            _role->m_FSM.TransitionToState(FSM::StateName::Idle);
            _isNeedReachTarget = false;
            _isStepCompleted = false;
        };
    }
    const char* KindName() const override { return "WalkThere"; }
    Vec3 goal;
    uint64_t arrivedFrame = 0;
};

class StandStill : public MetaEvent {
public:
    explicit StandStill(Role* role) : MetaEvent(role, true) {
        _stepActions[0] = [this] { _role->m_FSM.TransitionToState(FSM::StateName::Idle); };
    }
    const char* KindName() const override { return "StandStill"; }
};

struct Outcome {
    uint64_t arrivedFrame = 0;
    Vec3 at;
    int framesAsleep = 0;
};

class BodyWalkSleep : public BodyTest {
protected:
    std::pair<Role*, WalkThere*> Walker(Vec3 from, Vec3 goal, float speed, bool toDestination = true) {
        Role* r = MakeRole(Constant::RoleID::XueSheng, from);
        r->AI->maxSpeed = speed;
        auto* walk = RoutineOf(r)->Add<WalkThere>(kWalk, goal, toDestination);
        RoutineOf(r)->Add<StandStill>(kOther);
        return {r, walk};
    }
    // Steps until the walk has arrived, offering the sleep after every frame when `sleeping`.
    Outcome Walk(Vec3 from, Vec3 goal, float speed, bool toDestination, bool sleeping) {
        auto [r, walk] = Walker(from, goal, speed, toDestination);
        Step();
        RoutineOf(r)->Start(kWalk);
        const uint64_t start = Engine().GetTime().frameCount;
        Outcome o;
        for (int i = 0; i < 60 * 60 && walk->arrivedFrame == 0; ++i) {
            Step();
            if (sleeping) r->TrySleepOnWalk();
            o.framesAsleep += r->IsWalkSleeping();
        }
        if (walk->arrivedFrame != 0) o.arrivedFrame = walk->arrivedFrame - start;
        o.at = r->Position();
        Engine().DestroyImmediate(r->GetNode());
        return o;
    }
    // A walker well on its way and asleep on the walk.
    std::pair<Role*, WalkThere*> SleepingWalker() {
        auto [r, walk] = Walker({30, 0, 5}, {70, 0, 20}, 4);
        Step();
        RoutineOf(r)->Start(kWalk);
        Step(30);
        r->TrySleepOnWalk();
        Step(5);
        return {r, walk};
    }
};

struct WalkCase {
    const char* what;
    Vec3 from, goal;
    float speed;
    bool toDestination;
};

void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.what;
}

class BodyWalkSleepCases : public BodyWalkSleep, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(BodyWalkSleepCases, AsleepOnTheWalkItArrivesInTheSameFrameAtTheSamePlace) {
    const WalkCase& c = GetParam();
    const Outcome awake = Walk(c.from, c.goal, c.speed, c.toDestination, false);
    const Outcome asleep = Walk(c.from, c.goal, c.speed, c.toDestination, true);
    EXPECT_EQ(awake.framesAsleep, 0);
    EXPECT_GT(asleep.framesAsleep, 30) << "the walk was never slept through";
    ASSERT_NE(awake.arrivedFrame, 0u);
    EXPECT_EQ(asleep.arrivedFrame, awake.arrivedFrame);
    EXPECT_FLOAT_EQ(asleep.at.x, awake.at.x);
    EXPECT_FLOAT_EQ(asleep.at.z, awake.at.z);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, BodyWalkSleepCases,
    ::testing::Values(WalkCase{"a walk across the floor", {30, 0, 5}, {70, 0, 20}, 4, true},
                      WalkCase{"a short walk", {30, 0, 5}, {36, 0, 5}, 4, true},
                      WalkCase{"a walk to the path's end", {30, 0, 5}, {70, 0, 20}, 4, false},
                      // Too slow to count as moving: the stuck watch places the walker at its goal.
                      WalkCase{"a stuck walk", {30, 0, 5}, {40, 0, 5}, 0.05f, true}));

TEST_F(BodyWalkSleep, WhatIsAskedOfASleepingWalkerWakesItAtOnce) {
    // A hand-over asked of the routine, a new animation, a turn: each concerns the role's next update.
    const std::vector<std::pair<const char*, std::function<void(Role*)>>> asks{
        {"hand-over", [&](Role* r) { RoutineOf(r)->EnterEvent(kOther); }},
        {"animation", [](Role* r) { r->PlayAni("XueSheng_daiji_01"); }},
        {"turn", [](Role* r) { r->TurnTo(engine::Quat::Euler(0, 90, 0), 0.5f, {}); }},
        {"routine ending", [](Role* r) { r->m_CurrentRE->EndingEvent({}); }},
    };
    for (const auto& [what, ask] : asks) {
        auto [r, walk] = SleepingWalker();
        ASSERT_TRUE(r->IsWalkSleeping()) << what;
        ask(r);
        EXPECT_FALSE(r->IsAsleep()) << what;
        Step();
        EXPECT_FALSE(r->IsWalkSleeping()) << what << ": the update ran and cleared the walk's sleep";
        Engine().DestroyImmediate(r->GetNode());
    }
}

TEST_F(BodyWalkSleep, AWalkerDestroyedWhileAsleepIsLeftAlone) {
    auto [r, walk] = SleepingWalker();
    ASSERT_TRUE(r->IsWalkSleeping());
    Engine().DestroyImmediate(r->GetNode());
    Step(5);
    Role::WakeAll();  // the roster may still list it: nothing of it is touched
    Step();
    SUCCEED();
}

TEST_F(BodyWalkSleep, AWorldNoLongerLoadedHandsTheWalkerBackToItsOwnUpdate) {
    auto [r, walk] = SleepingWalker();
    ASSERT_TRUE(r->IsWalkSleeping());
    GameManager::IsInit() = false;  // a campus switch under way
    Step();
    EXPECT_FALSE(r->IsAsleep()) << "the watch may not count frames the role's update would not";
    EXPECT_FALSE(r->IsWalkSleeping());
    GameManager::IsInit() = true;
}

// A staff member whose frame update this test drives by hand.
class ProbeWorker : public Objects::Roles::Worker {
    ENGINE_COMPONENT(ProbeWorker)
public:
    using Worker::WalkStaysQuiet;
    using Worker::WorkerUpdate;
    bool& Hurrying() { return _isComputeSpeed; }
};

// The watch's answer for a walking staff member is the staff's own update changing nothing: hurrying
// out of rooms, slowing down near the goal or inside, and the shift's end, over every combination.
TEST_F(BodyWalkSleep, AStaffWalkStaysQuietExactlyWhenTheStaffUpdateWouldChangeNothing) {
    engine::Node* n = Engine().CreateNode("Staff");
    n->SetLocalPosition({30, 0, 5});
    Engine().CreateNode("Model", n);
    n->AddComponent<CustomAI>();
    n->AddComponent<engine::nav::NavAvoidance>();
    auto* w = n->AddComponent<ProbeWorker>();
    w->RoleId = Constant::RoleID::ShouYinYuan;
    TimeManager& tm = *TimeManager::GetInstance();
    const auto shift = w->GetScheduleByRoleID();
    int quiet = 0, acting = 0;
    for (int onShift : {1, 0})
        for (int minute : {0, 59})
            for (bool inRoom : {false, true})
                for (bool working : {false, true})
                    for (bool hurrying : {false, true})
                        for (float speed : {10.f, 13.f, 20.f})
                            for (float far : {5.f, 300.f}) {
                                int hour = 0;
                                while (hour < 24 && shift.Contains(hour) != (onShift == 1)) ++hour;
                                if (hour == 24) continue;
                                tm.SetHourAndMinute(hour, minute);
                                w->IsInRoom = inRoom;
                                w->IsWorking = working;
                                w->Hurrying() = hurrying;
                                w->AI->maxSpeed = speed;
                                w->AI->SetPath(std::vector<Vec3>{{30, 0, 5}, {30 + far, 0, 5}});
                                const bool stays = w->WalkStaysQuiet();
                                w->WorkerUpdate();
                                const bool changed = w->IsWorking != working || w->Hurrying() != hurrying ||
                                                     w->AI->maxSpeed != speed;
                                EXPECT_EQ(stays, !changed)
                                    << "hour " << hour << ":" << minute << " in room " << inRoom << " working "
                                    << working << " hurrying " << hurrying << " speed " << speed << " far " << far;
                                (stays ? quiet : acting) += 1;
                            }
    EXPECT_GT(quiet, 0);
    EXPECT_GT(acting, 0);
}

}  // namespace
}  // namespace body_test
