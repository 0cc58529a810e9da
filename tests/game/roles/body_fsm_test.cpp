// The body state machine: when a requested switch happens, when its callback runs, stuck walkers,
// arrival reports, and carried objects.
#include <algorithm>

#include "game/roles/body_fixture.h"
#include "support/LogCapture.h"

namespace body_test {
namespace {

using FSM::StateName;

// A callback belongs to the state it was requested with and runs on leaving that state, not on
// entering it. For Walk, the count is still 0 once Walk is active and becomes 1 only after the
// later request for Idle.
TEST_F(BodyTest, BodyFsmTransitionsAndCallbacks) {
    struct Case {
        const char* name;
        StateName target;
        bool sameObject;     // ask for the active state with the object it already shows
        int framesToSwitch;  // frames after the request until the state is active (-1: never)
    };
    const Case cases[] = {
        {"idle to walk switches on the next frame", StateName::Walk, false, 1},
        {"idle to idle with the same object is ignored", StateName::Idle, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Role* r = MakeRole(Constant::RoleID::XueSheng, {0, 0, -5});
        Step();
        ASSERT_EQ(r->m_FSM.ActiveName(), StateName::Idle);
        int calls = 0;
        r->m_FSM.TransitionToState(c.target, [&] { ++calls; });
        if (c.framesToSwitch < 0) {
            // The role is in Idle whether the request was ignored or Idle was entered again, so
            // the name alone proves little; IsExiting() tells the two apart. The Walk request that
            // follows then leaves Idle for real, which is when a callback wrongly kept would show
            // up in the count.
            Step(10);
            EXPECT_EQ(r->m_FSM.ActiveName(), StateName::Idle);
            EXPECT_FALSE(r->m_FSM.idle.IsExiting());
            r->m_FSM.TransitionToState(StateName::Walk);
            Step(3);
            EXPECT_EQ(calls, 0) << "a dropped callback must never run";
            continue;
        }
        Step(c.framesToSwitch);
        EXPECT_EQ(r->m_FSM.ActiveName(), c.target);
        EXPECT_EQ(calls, 0) << "the callback runs when the entered state is left";
        r->m_FSM.TransitionToState(StateName::Idle);
        Step(2);
        EXPECT_EQ(r->m_FSM.ActiveName(), StateName::Idle);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(BodyTest, BodyFsmOneShotWorkEndsByItselfThenRunsTheCallback) {
    Role* r = MakeRole(Constant::RoleID::XueSheng, {0, 0, -5});
    // The target is set before Work is requested, because the request names no animation: Work
    // takes it from the point the role is aimed at.
    r->TargetUid = PointUid("Dorm0/Room0/Bed0");  // "sleep": one-shot of 0.5 s
    Step();
    int calls = 0;
    r->m_FSM.TransitionToState(StateName::Work, [&] { ++calls; });
    Step(2);
    ASSERT_EQ(r->m_FSM.ActiveName(), StateName::Work);
    EXPECT_EQ(r->animator->GetCurrentAnimatorStateInfo().name, "sleep");
    // A request during the action waits for its end.
    r->m_FSM.TransitionToState(StateName::Walk);
    // Together with the two frames above this is 12 frames, too few for the 0.5 s action, so the
    // Walk request is still held back. The 30 frames further down carry it past the end.
    Step(10);
    EXPECT_EQ(r->m_FSM.ActiveName(), StateName::Work);
    EXPECT_EQ(calls, 0);
    Step(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(r->m_FSM.ActiveName(), StateName::Walk) << "the later request is where the state goes";
}

// Counterpart of the test above: with no request pending when the action ends, the state falls
// back to Idle, and the callback still runs exactly once.
TEST_F(BodyTest, BodyFsmOneShotWorkWithoutRequestReturnsToIdle) {
    Role* r = MakeRole(Constant::RoleID::XueSheng, {0, 0, -5});
    r->TargetUid = PointUid("Dorm0/Room0/Bed0");
    Step();
    int calls = 0;
    r->m_FSM.TransitionToState(StateName::Work, [&] { ++calls; });
    Step(45);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(r->m_FSM.ActiveName(), StateName::Idle);
}

// A walker that makes no progress is put at its goal after a while, except when the player could
// see it and the goal is near. The starts are 0.5 and 5 units from the goals, one on each side of
// that distance limit. The particle goes with a visible jump only.
TEST_F(BodyTest, BodyWalkStuckIsPlacedAtTheDestination) {
    struct Case {
        const char* name;
        bool inView;
        Vec3 destination;
        bool placed;
        int particles;
    };
    const Case cases[] = {
        {"off screen, near", false, {0.5f, 0, -5}, true, 0},
        {"off screen, far", false, {5, 0, -5}, true, 0},
        {"on screen, far", true, {5, 0, -5}, true, 1},
        {"on screen, near", true, {0.5f, 0, -5}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int particles = 0;
        RoleHooks::Get().IsInView = [&](Vec3) { return c.inView; };
        // The comparison adds 1 for this one effect and 0 for others, so unrelated particles do
        // not disturb the count.
        RoleHooks::Get().PlayParticle = [&](std::string_view n, Vec3, Vec3) { particles += n == "QieHuan"; };
        Role* r = MakeRole(Constant::RoleID::XueSheng, {0, 0, -5});
        r->AI->maxSpeed = 0;  // cannot move
        Step();
        r->AI->destination = c.destination;
        r->m_FSM.TransitionToState(StateName::Walk);
        Step(50);  // well under a second
        // Even the cases that end in a placement must not have moved yet: being stuck has to last
        // before it counts. With a speed of 0, a later change of position can only be the
        // placement.
        EXPECT_EQ(r->Position(), Vec3(0, 0, -5));
        Step(30);
        EXPECT_EQ(r->Position() == c.destination, c.placed);
        EXPECT_EQ(particles, c.particles);
    }
    // The hooks hold references to locals of the last round, so they must not outlive the loop.
    RoleHooks::Get() = {};
}

TEST_F(BodyTest, BodyArrivalNeedsADestinationOrTheAgentsReport) {
    Role* r = MakeRole(Constant::RoleID::XueSheng, {0, 0, -5});
    Step();
    // At the zero vector, but that means "no destination".
    r->PlaceAt(Vec3::Zero());
    Step(5);
    EXPECT_EQ(RoutineOf(r)->reached, 0);
    // A destination within 1 unit on the ground plane counts every frame.
    r->AI->destination = {0.6f, 3, 0.6f};
    // Seen from the origin, the goal is about 0.85 away on the ground (root of 0.36 + 0.36), but
    // about 3.1 with its height of 3, so this passes only if height is ignored.
    Step(3);
    EXPECT_EQ(RoutineOf(r)->reached, 3);
    // A path set directly reports once, at its end.
    r->AI->destination = Vec3::Zero();
    // With the destination back at zero, the check by distance stays silent, and an arrival can
    // come only from the agent.
    r->m_FSM.TransitionToState(StateName::Walk);
    r->AI->SetPath(std::vector<Vec3>{r->Position(), {3, 0, 0}});
    const int before = RoutineOf(r)->reached;
    ASSERT_TRUE(RunUntilTrue([&] { return RoutineOf(r)->reached > before; }, 5));
    // Standing on at the path's end must add nothing, unlike a nearby destination, which would
    // report in each of these frames.
    Step(30);
    EXPECT_EQ(RoutineOf(r)->reached, before + 1);
}

TEST_F(BodyTest, BodyCarriedObjects) {
    struct Case {
        const char* name;
        // A comma joins objects carried together; a bar separates alternatives, of which the level
        // of the target point picks one.
        std::string show;
        std::vector<std::string> active;  // carried objects shown afterwards
        bool logsError;
    };
    const Case cases[] = {
        {"a built-in object", "Dj_001_RHAND_Bei", {"Dj_001_RHAND_Bei"}, false},
        {"two loaded objects",
         "Dj_002_LHAND_Shu,Dj_006_SPINE_KuaiDi",
         {"Dj_002_LHAND_Shu", "Dj_006_SPINE_KuaiDi"},
         false},
        {"one choice per level: level 2",
         "Dj_001_RHAND_Bei|Dj_005_RHAND_LGXIANG",
         {"Dj_005_RHAND_LGXIANG"},
         false},
        {"nothing", "Dj_000", {}, false},
        {"a missing prefab carries nothing", "Dj_009_RHAND_Nope", {}, true},
        {"a malformed name skips the rest", "Dj_7,Dj_002_LHAND_Shu", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case keeps an earlier case's load error out of this one's
        // check.
        LogCapture log;
        Role* r = MakeRole(Constant::RoleID::XueSheng, {0, 0, -5});
        r->TargetUid = PointUid("Teach0/Class0/Desk1");  // level 2
        Step();
        // Each case starts with the cup in hand, so it also checks that the next call puts away
        // what it does not name.
        r->SetObjectShow("Dj_001_RHAND_Bei");
        r->SetObjectShow(c.show);
        std::vector<std::string> active;
        // Entries can be null or hidden, so being in the dictionary does not mean being carried.
        // The names are sorted to compare them regardless of the order in which they are stored.
        for (auto& [name, node] : r->InHandObjectDic)
            if (node && node->ActiveSelf()) active.push_back(name);
        std::sort(active.begin(), active.end());
        EXPECT_EQ(active, c.active);
        EXPECT_EQ(r->GetObjectShow().empty(), c.active.empty());
        EXPECT_EQ(log.Contains("携带物资源加载失败"), c.logsError);
        // Loaded objects hang at their attach point.
        for (auto& [name, node] : r->InHandObjectDic)
            if (node && name == "Dj_006_SPINE_KuaiDi") { EXPECT_EQ(node->Parent()->Name(), "Bip001 Spine"); }
        r->SetObjectShow("");  // changes nothing
        std::vector<std::string> after;
        for (auto& [name, node] : r->InHandObjectDic)
            if (node && node->ActiveSelf()) after.push_back(name);
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, c.active);
    }
}

}  // namespace
}  // namespace body_test
