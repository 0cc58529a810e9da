/*
 * Tests navigation from the grid up: path searches and cuts on a graph, floods that lead from many
 * starts to one origin, agents that walk paths, and avoidance between walkers. Graph tests call
 * the graph directly, while agent and avoidance tests build it through an engine's nav world and
 * advance it with fixed time steps. Later tests compare searches and floods with a plain reference
 * search on generated fields. A flood depends on the graph it was computed on, so several tests
 * cut cells afterwards or midway and check what its traces and steps then say.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/nav/FloodPath.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavAvoidance.h"
#include "engine/nav/NavWorld.h"
#include "support/NavFields.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using namespace engine::nav;

// A fixed step instead of measured time makes each run see the same frames, which the repeated
// crossing run depends on.
constexpr float kDt = 1.f / 60;

using NavFields::Box;
using NavFields::ExpectOnGraph;
using NavFields::Field;

// Distance on the ground plane; height is left out, so a query point above the ground can still be
// at distance 0.
float Flat(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

TEST(NavGraph, SearchGoesAroundAWallThroughItsGap) {
    // A wall across the field, open only at the far side (z 8..10).
    NavGraph g(Field(20, 10, {Box(9.5f, 0, 10.5f, 8)}));
    const Vec3 from{2, 0, 2}, to{18, 0, 2};
    NavPath p = g.FindPath(from, to);
    ASSERT_EQ(p.status, PathStatus::Complete);
    EXPECT_EQ(p.points.front(), from);
    EXPECT_EQ(p.points.back(), to);
    ExpectOnGraph(g, p.points);
    bool throughGap = false;
    // The wall ends at z 8, so a path round it needs a waypoint at or beyond that line.
    for (Vec3 q : p.points) throughGap |= q.z >= 8;
    EXPECT_TRUE(throughGap);
    // Pulled tight: close to the true shortest way round the wall's corners (about 20.2).
    EXPECT_GT(p.Length(), 20.f);
    // The straight line through the wall would be 16 long, so the lower bound catches a path that
    // cuts through, and this upper one a path that still follows the grid's zigzag.
    EXPECT_LT(p.Length(), 21.5f);
}

TEST(NavGraph, UnreachableAndMissingGraphs) {
    // A closed box of walls around a walkable pocket at (10, 10).
    NavGraph g(Field(
        20, 20, {Box(8, 8, 12, 8.5f), Box(8, 11.5f, 12, 12), Box(8, 8, 8.5f, 12), Box(11.5f, 8, 12, 12)}));
    NavGraph empty(NavGraphDesc{});
    struct Case {
        const char* name;
        const NavGraph& graph;
        Vec3 from, to;
        PathStatus expected;
    } cases[] = {
        {"into the pocket", g, {2, 0, 2}, {10, 0, 10}, PathStatus::Unreachable},
        {"out of the pocket", g, {10, 0, 10}, {18, 0, 18}, PathStatus::Unreachable},
        {"inside the pocket", g, {9.2f, 0, 9.2f}, {10.8f, 0, 10.8f}, PathStatus::Complete},
        {"no walkable cell", empty, {0, 0, 0}, {1, 0, 1}, PathStatus::NoGraph},
    };
    for (const Case& c : cases) {
        // Starts with a leftover point, so an empty result shows that a failed search clears the
        // caller's vector.
        std::vector<Vec3> out{{1, 2, 3}};
        EXPECT_EQ(c.graph.FindPath(c.from, c.to, out), c.expected) << c.name;
        EXPECT_EQ(out.empty(), c.expected != PathStatus::Complete) << c.name;
    }
}

TEST(NavGraph, CutsReroutePathsUntilRestored) {
    NavGraph g(Field(20, 10));
    const Vec3 from{2, 0, 5}, to{18, 0, 5};
    // Two points mean a single straight leg: nothing lies between start and goal.
    EXPECT_EQ(g.FindPath(from, to).points.size(), 2u);

    const uint64_t v0 = g.Version();
    // Leaves one unit free at either end (z 0..1 and 9..10), so the goal stays reachable but the
    // way has to bend.
    const auto a = g.Cut(Box(9.5f, 1, 10.5f, 9));
    const auto b = g.Cut(Box(9.5f, 4, 10.5f, 6));  // overlaps the first
    EXPECT_GT(g.Version(), v0);
    NavPath around = g.FindPath(from, to);
    ASSERT_EQ(around.status, PathStatus::Complete);
    EXPECT_GT(around.points.size(), 2u);
    ExpectOnGraph(g, around.points);

    // Restoring one of two overlapping cuts leaves the other's cells blocked.
    const uint64_t v1 = g.Version();
    EXPECT_TRUE(g.Restore(a));
    EXPECT_GT(g.Version(), v1);
    EXPECT_FALSE(g.IsWalkable(Vec3{10, 0, 5}));
    // z 2 was covered by the first cut alone, so it opens at once; z 5 lies under both and stays
    // shut until the second is restored.
    EXPECT_TRUE(g.IsWalkable(Vec3{10, 0, 2}));
    EXPECT_TRUE(g.Restore(b));
    // A cut can be given back once; the same handle is refused the second time.
    EXPECT_FALSE(g.Restore(b));
    EXPECT_TRUE(g.IsWalkable(Vec3{10, 0, 5}));
    EXPECT_EQ(g.FindPath(from, to).points.size(), 2u);
}

TEST(NavGraph, CutShapesBlockWhatTheyCover) {
    engine::Engine engine{engine::EngineOptions{}};
    engine::Node* item = engine.CreateNode("item");
    item->SetLocalPosition({15, 0, 15});
    item->SetLocalRotation(engine::Quat::Euler(0, 45, 0));
    item->mesh = engine::Bounds{{0, 0.5f, 0}, {4, 1, 0.5f}};
    struct Case {
        const char* name;
        NavArea area;
        // For the two turned shapes the outside point is 1.41 from the middle, across the bar. A
        // bar of this length turned the other way would cover it, so the point also checks the
        // direction of the turn.
        Vec3 inside, outside;
    } cases[] = {
        {"rectangle", Box(2, 2, 4, 3), {3, 0, 2.5f}, {3, 0, 3.75f}},
        // A thin diagonal bar: its middle is blocked, a point beside it stays free.
        {"turned rectangle", NavArea::Rect({10, 10}, {6, 0.3f}, 45), {10, 0, 10}, {11, 0, 11}},
        {"triangle", NavArea::Polygon({{2, 12}, {8, 12}, {2, 18}}), {3, 0, 13}, {7, 0, 17}},
        {"mesh footprint", NavArea::Footprint(*item), {15, 0, 15}, {16, 0, 16}},
    };
    for (const Case& c : cases) {
        // A new graph for each case, so one shape's cut cannot block another's outside point.
        NavGraph g(Field(20, 20));
        ASSERT_FALSE(c.area.Empty()) << c.name;
        g.Cut(c.area);
        EXPECT_FALSE(g.IsWalkable(c.inside)) << c.name;
        EXPECT_TRUE(g.IsWalkable(c.outside)) << c.name;
    }
}

TEST(NavGraph, NearestWalkablePointAndTies) {
    // One blocked column (x 1..1.5) and, further right, one blocked row (z 3..3.5).
    NavGraph g(Field(4, 4, {Box(1, 0, 1.5f, 4), Box(2.5f, 3, 4, 3.5f)}));
    struct Case {
        const char* name;
        Vec3 p;
        Vec3 expectedCell;  // a point in the cell that should answer
        // Ground distance from p to the answered point. At x 1.25 both edges of the blocked column
        // (1 and 1.5) are 0.25 away, and the lower side has to win; x -1 is 1 away from the grid's
        // edge.
        float distance;
    } cases[] = {
        {"walkable point answers itself", {0.3f, 2, 0.3f}, {0.3f, 0, 0.3f}, 0},
        {"tie across the column goes to lower x", {1.25f, 0, 0.3f}, {0.75f, 0, 0.25f}, 0.25f},
        {"tie across the row goes to lower z", {3.2f, 0, 3.25f}, {3.2f, 0, 2.75f}, 0.25f},
        {"outside the grid", {-1, 0, 0.3f}, {0.25f, 0, 0.25f}, 1},
    };
    for (const Case& c : cases) {
        NearestPoint n = g.NearestWalkable(c.p);
        ASSERT_TRUE(n.found) << c.name;
        EXPECT_EQ(n.cell, g.CellAt(c.expectedCell)) << c.name;
        EXPECT_EQ(n.point.y, 0) << c.name;
        EXPECT_TRUE(g.IsWalkable(n.point)) << c.name;
        EXPECT_NEAR(n.distance, c.distance, 1e-3f) << c.name;
        EXPECT_NEAR(Flat(n.point, c.p), c.distance, 1e-3f) << c.name;
    }
    // The second argument limits the reach: the nearest cell is 5 away, beyond the limit of 1.
    EXPECT_FALSE(g.NearestWalkable({-5, 0, 0.3f}, 1.f).found);
    EXPECT_FALSE(NavGraph(NavGraphDesc{}).NearestWalkable({0, 0, 0}).found);
}

TEST(NavFlood, TracesFromAnywhereLeadBackToTheOrigin) {
    // Two walls open at opposite ends: from the west the way leads past the first above z 15, then
    // past the second below z 5, and up again to the origin.
    auto g = std::make_shared<NavGraph>(Field(20, 20,
                                              {Box(5, 0, 6, 15), Box(12, 5, 13, 20),
                                               // a closed pocket
                                               Box(0, 17, 3, 17.5f), Box(2.5f, 17, 3, 20)}));
    const Vec3 origin{18, 0, 18};
    FloodPath flood(origin);
    // Before Compute there is nothing to follow, and the trace has to say so instead of calling
    // the start unreachable.
    EXPECT_EQ(flood.Trace({1, 0, 1}).status, PathStatus::FloodNotReady);
    flood.Compute(g);
    ASSERT_TRUE(flood.IsDone());

    const Vec3 starts[] = {{1, 0, 1}, {1, 0, 15}, {19, 0, 1}, {9, 0, 10}, {5.5f, 0, 7}, {-3, 0, 8}};
    for (Vec3 s : starts) {
        NavPath p = flood.Trace(s);
        ASSERT_EQ(p.status, PathStatus::Complete) << s.x << "," << s.z;
        // Two starts are not on walkable ground: (5.5, 7) is inside the first wall and (-3, 8)
        // outside the grid. Their traces begin at the nearest walkable point, not at the start
        // itself.
        EXPECT_EQ(p.points.front(), g->NearestWalkable(s).point);
        EXPECT_EQ(p.points.back(), origin);
        ExpectOnGraph(*g, p.points);
    }
    EXPECT_EQ(flood.Trace({1, 0, 19}).status, PathStatus::Unreachable);

    // Cutting across the way out of the far corner spoils that trace, not the others.
    g->Cut(Box(0, 3, 5, 3.5f));
    // The flood is not computed again after the cut. Its old steps from (1, 1) have to cross z
    // 3..3.5, now blocked between the field's edge and the wall at x 5, so the trace reports
    // Stale; the way from (9, 10) does not touch the cut.
    EXPECT_EQ(flood.Trace({1, 0, 1}).status, PathStatus::Stale);
    EXPECT_EQ(flood.Trace({9, 0, 10}).status, PathStatus::Complete);
}

TEST(NavFlood, WorldReportsCompletionsOnALaterFrameInOrder) {
    engine::Engine engine{engine::EngineOptions{}};
    NavWorld& world = engine.GetNav();
    world.Build(Field(20, 20));
    std::vector<int> done;
    std::vector<std::shared_ptr<FloodPath>> floods;
    for (int i = 0; i < 3; ++i)
        floods.push_back(world.StartFlood({2.f + 5 * i, 0, 2}, [&done, i](FloodPath& f) {
            EXPECT_TRUE(f.IsDone());
            // i is captured by value because the callbacks run in Step, after the loop has ended.
            done.push_back(i);
        }));
    EXPECT_TRUE(done.empty());  // a counter of completions must not finish before all are started
    engine.Step(kDt);
    EXPECT_EQ(done, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(floods[2]->Trace({18, 0, 18}).points.back(), (Vec3{12, 0, 2}));
}

// Gives each agent test an engine with a built graph, the same walled field as the first search
// test. A test places walkers, sets a path or destination, then lets time pass with RunUntil,
// since agents move only while the engine steps.
class NavAgentTest : public ::testing::Test {
protected:
    engine::Engine engine{engine::EngineOptions{}};
    // Must be declared after engine, as members are initialised in order and this one is built by
    // it. The pointer refers to the graph the agents search, so a cut made through it affects
    // them.
    std::shared_ptr<NavGraph> graph = engine.GetNav().Build(Field(20, 10, {Box(9.5f, 0, 10.5f, 8)}));

    NavAgent* Walker(Vec3 at) {
        engine::Node* n = engine.CreateNode("walker");
        n->SetPosition(at);
        auto* a = n->AddComponent<NavAgent>();
        a->maxSpeed = 3;
        a->constrainInsideGraph = true;
        return a;
    }
    // Steps until `done` or the time runs out; answers the seconds it took.
    float RunUntil(const std::function<bool()>& done, float seconds) {
        float t = 0;
        // The condition is tested before each step, so if it already holds no time passes. A
        // condition that is false throughout simply lets the given time run, and the answer may
        // overshoot it by up to one step.
        while (!done() && t < seconds) {
            engine.Step(kDt);
            t += kDt;
        }
        return t;
    }
};

TEST_F(NavAgentTest, WalksToItsDestinationAndReportsTheEndOnce) {
    NavAgent* a = Walker({2, 0, 2});
    int reports = 0;
    a->onTargetReached = [&] { ++reports; };
    EXPECT_FALSE(a->SearchPath());  // no destination yet
    // Infinity rather than 0, so a walker without a path cannot be mistaken for one that has
    // arrived.
    EXPECT_EQ(a->remainingDistance(), std::numeric_limits<float>::infinity());
    a->destination = {18, 0, 2};
    ASSERT_TRUE(a->SearchPath());
    const float length = a->remainingDistance();
    EXPECT_GT(length, 20.f);

    const float took = RunUntil([&] { return reports > 0; }, 30);
    EXPECT_EQ(reports, 1);
    // Arriving too soon would mean exceeding maxSpeed or cutting the corner: about 20.2 / 3 = 6.7
    // seconds at full speed, less a tenth for tolerance.
    EXPECT_GE(took, length / a->maxSpeed * 0.9f);
    EXPECT_TRUE(a->reachedEndOfPath());
    EXPECT_LE(a->remainingDistance(), a->endReachedDistance);
    // Keeps stepping for a second after arrival to show that standing at the end does not report
    // it again.
    RunUntil([] { return false; }, 1);
    EXPECT_EQ(reports, 1);
    EXPECT_LT(Flat(a->GetNode()->Position(), a->destination), 0.01f);
    EXPECT_LT(a->velocity().Length(), 1e-4f);
    // Faces along the last leg of its path.
    const auto& path = a->CurrentPath();
    ASSERT_GE(path.size(), 2u);
    const Vec3 leg = (path.back() - path[path.size() - 2]).Normalized();
    // A dot product above 0.99 allows about 8 degrees between facing and leg.
    EXPECT_GT((a->GetNode()->Rotation() * Vec3::Forward()).Dot(leg), 0.99f);
}

TEST_F(NavAgentTest, FailedSearchAndHeldAgentsStandStill) {
    NavAgent* a = Walker({2, 0, 2});
    bool reported = false;
    a->onTargetReached = [&] { reported = true; };
    // The new barrier spans the field's whole depth, so the gap at z 8..10 no longer helps.
    graph->Cut(Box(12, 0, 12.5f, 10));  // seals the east side
    a->destination = {18, 0, 2};
    EXPECT_FALSE(a->SearchPath());
    EXPECT_EQ(a->lastPathStatus(), PathStatus::Unreachable);
    EXPECT_FALSE(a->hasPath());

    NavAgent* held = Walker({2, 0, 5});
    held->canMove = false;
    held->SetPath(NavPath::Straight({2, 0, 5}, {8, 0, 5}));
    RunUntil([] { return false; }, 1);
    // Compared exactly: neither walker may drift even slightly, the one for lack of a path, the
    // other because canMove is off.
    EXPECT_EQ(a->GetNode()->Position(), (Vec3{2, 0, 2}));
    EXPECT_EQ(held->GetNode()->Position(), (Vec3{2, 0, 5}));
    EXPECT_EQ(held->velocity(), Vec3{});
    EXPECT_FALSE(reported);
}

TEST_F(NavAgentTest, PlacedAtTheEndByHandItFinishesWithoutWalkingBack) {
    NavAgent* a = Walker({2, 0, 9});
    int reports = 0;
    a->onTargetReached = [&] { ++reports; };
    a->SetPath(NavPath::FromPoints({{2, 0, 9}, {16, 0, 9}, {16, 0, 2}}));
    // Half a second at speed 3 covers at most 1.5 of the first leg's 14, so the walker is still
    // far from the corner when it is moved.
    RunUntil([] { return false; }, 0.5f);
    a->GetNode()->SetPosition({16, 0, 2});  // what a stuck walker's rescue does
    RunUntil([] { return false; }, 0.5f);
    EXPECT_EQ(reports, 1);
    // The corner at (16, 0, 9) was never visited; a walker that insisted on it would have left
    // this spot.
    EXPECT_EQ(a->GetNode()->Position(), (Vec3{16, 0, 2}));
}

TEST_F(NavAgentTest, PreparedPathCrossesBlockedCellsOnlyWhenNotHeldToTheGraph) {
    for (bool constrain : {true, false}) {
        // Straight through the wall, like a walk through a doorway.
        NavAgent* a = Walker({8, 0, 4});
        a->constrainInsideGraph = constrain;
        bool reported = false;
        a->onTargetReached = [&] { reported = true; };
        // The line at z 4 runs through the wall at x 9.5..10.5. Its length of 4 takes about 1.3
        // seconds at speed 3, so after 5 seconds a walker that has not arrived is held back by the
        // graph.
        a->SetPath(NavPath::Straight({8, 0, 4}, {12, 0, 4}));
        bool enteredWall = false;
        RunUntil(
            [&] {
                // Records any frame in which the walker stands on a blocked cell, as its final
                // position alone would not show a crossing.
                enteredWall |= !graph->IsWalkable(a->GetNode()->Position());
                return reported;
            },
            5);
        EXPECT_EQ(enteredWall, !constrain) << "constrain " << constrain;
        EXPECT_EQ(reported, !constrain) << "constrain " << constrain;
        // Removes the walker before the round ends, because its callback refers to this round's
        // `reported`.
        engine.DestroyImmediate(a->GetNode());
    }
}

// Four files of walkers meet where two corridors cross: each file walks to the far end of its corridor.
struct CrossingResult {
    // Starts far above any real distance so that the first pair measured replaces it; a negative
    // value means two bodies overlap.
    float minGap = 1e9f;  // smallest distance between centres minus both radii
    int arrived = 0;
    // In the order the walkers were created, so two runs can be compared entry by entry.
    std::vector<Vec3> finals;
};

CrossingResult RunCrossing() {
    // Each run has its own engine, so nothing from an earlier run can influence it.
    engine::Engine engine{engine::EngineOptions{}};
    NavGraphDesc desc;
    desc.cellSize = 0.5f;
    // Two strips, each 4 wide, which share the square from 8 to 12 in the middle.
    desc.walkable = {Box(0, 8, 20, 12), Box(8, 0, 12, 20)};
    engine.GetNav().Build(desc);
    std::vector<NavAgent*> agents;
    CrossingResult r;
    for (int file = 0; file < 4; ++file)
        for (int k = 0; k < 4; ++k) {
            // Walkers start at 1, 2.2, 3.4 and 4.6 and end at 15.4, 16.6, 17.8 and 19. Each goes
            // 14.4 and the file keeps its order, so nobody has to overtake to reach a place.
            const float along = 1 + 1.2f * k, far = 19 - 1.2f * (3 - k);
            // Files 0 and 1 meet head-on on z 10, files 2 and 3 on x 10, and both pairs cross at
            // the centre.
            const Vec3 pts[4][2] = {{{along, 0, 10}, {far, 0, 10}},
                                    {{20 - along, 0, 10}, {20 - far, 0, 10}},
                                    {{10, 0, along}, {10, 0, far}},
                                    {{10, 0, 20 - along}, {10, 0, 20 - far}}};
            engine::Node* n = engine.CreateNode("walker");
            n->SetPosition(pts[file][0]);
            auto* a = n->AddComponent<NavAgent>();
            a->maxSpeed = 1.5f;
            a->constrainInsideGraph = true;
            n->AddComponent<NavAvoidance>()->radius = 0.3f;
            a->destination = pts[file][1];
            a->SearchPath();
            a->onTargetReached = [&r] { ++r.arrived; };
            agents.push_back(a);
        }
    // At speed 1.5 an unhindered walk takes 9.6 seconds; the limit of 40 leaves room for giving
    // way and ends the run if walkers block each other for good.
    for (int frame = 0; frame < 60 * 40 && r.arrived < 16; ++frame) {
        engine.Step(kDt);
        // Measures each pair once per frame, 120 pairs in all. The 0.6 taken off is the two radii
        // of 0.3.
        for (size_t i = 0; i < agents.size(); ++i)
            for (size_t j = i + 1; j < agents.size(); ++j)
                r.minGap =
                    std::min(r.minGap,
                             Flat(agents[i]->GetNode()->Position(), agents[j]->GetNode()->Position()) - 0.6f);
    }
    for (NavAgent* a : agents) r.finals.push_back(a->GetNode()->Position());
    return r;
}

TEST(NavAvoidance, WalkersCrossingCorridorsKeepApartAndArrive) {
    const CrossingResult first = RunCrossing();
    EXPECT_EQ(first.arrived, 16);
    EXPECT_GT(first.minGap, -0.03f);  // within a few centimetres of touching, never through each other
    // Same start, same frames: the same outcome.
    const CrossingResult second = RunCrossing();
    // Compared without tolerance, so avoidance may not depend on anything that differs between
    // runs, such as memory addresses or real time.
    EXPECT_EQ(second.finals, first.finals);
}

TEST(NavAvoidance, OnlyMatchingLayersOfEnabledBodiesAvoidEachOther) {
    struct Case {
        const char* name;
        // Bit masks: one body looks out for another if its collidesWith shares a bit with the
        // other's layer. Body a has 4 for both, so a b with layer 8 and mask 8 matches neither
        // way, while mask 0 still leaves a looking out for b.
        uint32_t layerB, maskB;
        bool enabledB;
        bool keepApart;
    } cases[] = {
        {"same layer", 4, 4, true, true},
        {"only one side looks out", 4, 0, true, true},
        {"layers that ignore each other", 8, 8, true, false},
        {"avoidance disabled", 4, 4, false, false},
    };
    for (const Case& c : cases) {
        engine::Engine engine{engine::EngineOptions{}};
        engine.GetNav().Build(Field(20, 6));
        NavAgent* agents[2];
        for (int i = 0; i < 2; ++i) {
            engine::Node* n = engine.CreateNode(i ? "b" : "a");
            const Vec3 from{i ? 18.f : 2.f, 0, 3}, to{i ? 2.f : 18.f, 0, 3};
            n->SetPosition(from);
            agents[i] = n->AddComponent<NavAgent>();
            auto* av = n->AddComponent<NavAvoidance>();
            av->layer = av->collidesWith = 4;
            if (i == 1) {
                av->layer = c.layerB;
                av->collidesWith = c.maskB;
                av->SetEnabled(c.enabledB);
            }
            agents[i]->maxSpeed = 2;
            agents[i]->SetPath(NavPath::Straight(from, to));
        }
        float minDist = 1e9f;
        // The two are 16 from their goals, 8 seconds at speed 2, so 12 seconds leave time to step
        // round each other.
        for (int frame = 0; frame < 60 * 12; ++frame) {
            engine.Step(kDt);
            minDist =
                std::min(minDist, Flat(agents[0]->GetNode()->Position(), agents[1]->GetNode()->Position()));
        }
        // Bodies that ignore each other walk the same line and pass through. They close by at most
        // 0.067 a frame, so some frame sees them within about 0.03, well under 0.1.
        if (c.keepApart)
            EXPECT_GT(minDist, 0.57f) << c.name;
        else
            EXPECT_LT(minDist, 0.1f) << c.name;
        EXPECT_TRUE(agents[0]->reachedEndOfPath() && agents[1]->reachedEndOfPath()) << c.name;
    }
}

// --- Searched paths and flood fields against a plain Dijkstra over the same cells: the search over
// jump points must find what a full search finds, about as short, and a flood's runs of steps must add
// up to the shortest distance from every cell.
// Move-cost distances of every cell from `origin` (UINT32_MAX where unreached).
std::vector<uint32_t> Distances(const NavGraph& g, int origin) {
    // UINT32_MAX doubles as the mark for unreached cells and as a cost that any real route beats.
    std::vector<uint32_t> dist(g.CellCount(), UINT32_MAX);
    using Item = std::pair<uint32_t, int>;
    std::vector<Item> heap{{0, origin}};
    dist[origin] = 0;
    while (!heap.empty()) {
        // std::greater turns the standard max-heap into one that yields the cheapest entry first.
        std::pop_heap(heap.begin(), heap.end(), std::greater<>());
        auto [d, c] = heap.back();
        heap.pop_back();
        // A cell is pushed again whenever a cheaper way to it turns up, and its older entries stay
        // in the heap; this drops them once they surface.
        if (d != dist[c]) continue;
        for (int k = 0; k < NavGraph::kDirCount; ++k) {
            // Bit k of the mask tells whether the move in direction k is allowed. It must be
            // tested before the offset is used, which could otherwise lead off the grid or into a
            // wrong row.
            if (!(g.Moves(c) & (1u << k))) continue;
            const int n = c + g.NeighbourOffset(k);
            if (d + NavGraph::DirCost(k) < dist[n]) {
                dist[n] = d + NavGraph::DirCost(k);
                heap.push_back({dist[n], n});
                std::push_heap(heap.begin(), heap.end(), std::greater<>());
            }
        }
    }
    return dist;
}

struct FieldCase {
    const char* name;
    NavGraphDesc desc;
};

// Fields that stress the search's shortcuts: open ground, scattered blocks, rooms behind one-cell
// doorways, and blocks that touch only at their corners (no way through between them).
std::vector<FieldCase> Fields() {
    std::vector<FieldCase> cases;
    cases.push_back({"open", Field(30, 20)});
    // A fixed seed gives the same blocks on every run, so a failure can be repeated.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(0, 30);
    std::vector<NavArea> scattered;
    for (int i = 0; i < 90; ++i) {
        // Rounds down to the 0.5 grid, for example 7.83 to 7.5, so blocks cover whole cells. They
        // may overlap one another or reach past the field's edge.
        const float x = std::floor(u(rng) * 2) / 2, z = std::floor(u(rng) * 2) / 2;
        scattered.push_back(Box(x, z, x + 0.5f + (i % 3) * 0.5f, z + 0.5f + (i % 2)));
    }
    cases.push_back({"scattered blocks", Field(30, 30, scattered)});
    std::vector<NavArea> rooms;
    for (int r = 0; r < 3; ++r) {
        // A 7 x 7 room whose doorway is one cell (0.5) wide: west, east, then south.
        const float x0 = 2 + 9.5f * r, x1 = x0 + 7;
        rooms.push_back(Box(x0, 11.5f, x1, 12));
        if (r == 2) {
            // The third room spans x 21..28, and the two pieces leave x 24..24.5 open as its
            // doorway.
            rooms.push_back(Box(x0, 5, 24, 5.5f));
            rooms.push_back(Box(24.5f, 5, x1, 5.5f));
        } else {
            rooms.push_back(Box(x0, 5, x1, 5.5f));
        }
        for (float x : {x0, x1 - 0.5f}) {
            // Picks the west wall of room 0 and the east wall of room 1, each left open at z
            // 8..8.5. Comparing floats with == is exact here because x is a copy of x0 or of x1 -
            // 0.5.
            if ((r == 0 && x == x0) || (r == 1 && x != x0)) {
                rooms.push_back(Box(x, 5, x + 0.5f, 8));
                rooms.push_back(Box(x, 8.5f, x + 0.5f, 12));
            } else {
                rooms.push_back(Box(x, 5, x + 0.5f, 12));
            }
        }
    }
    cases.push_back({"rooms behind doorways", Field(30, 16, rooms)});
    std::vector<NavArea> checker;
    // Each block's upper corner is the next one's lower corner, first at (10.5, 4.5), giving a
    // diagonal that looks open between blocks but must not be squeezed through.
    for (int i = 0; i < 8; ++i) checker.push_back(Box(10 + i * 0.5f, 4 + i * 0.5f, 10.5f + i * 0.5f, 4.5f + i * 0.5f));
    checker.push_back(Box(5, 0, 5.5f, 9));
    cases.push_back({"corner-touching blocks", Field(20, 12, checker)});
    return cases;
}

TEST(NavSearch, FindsWhatAFullSearchFindsAndAboutAsShort) {
    for (const FieldCase& fc : Fields()) {
        SCOPED_TRACE(fc.name);
        auto g = std::make_shared<NavGraph>(fc.desc);
        std::mt19937 rng(11);
        std::uniform_int_distribution<int> cell(0, g->CellCount() - 1);
        double sum = 0, sumRef = 0;
        int compared = 0;
        for (int q = 0; q < 60; ++q) {
            int a = cell(rng), b = cell(rng);
            if (!g->IsWalkable(a) || !g->IsWalkable(b)) continue;
            const Vec3 from = g->CellCenter(a), to = g->CellCenter(b);
            // Measured from the goal and read at the start, which relies on moves costing the same
            // in both directions.
            const auto dist = Distances(*g, b);
            NavPath p = g->FindPath(from, to);
            if (dist[a] == UINT32_MAX) {
                EXPECT_EQ(p.status, PathStatus::Unreachable);
                continue;
            }
            ASSERT_EQ(p.status, PathStatus::Complete) << "query " << q;
            EXPECT_EQ(p.points.front(), from);
            EXPECT_EQ(p.points.back(), to);
            ExpectOnGraph(*g, p.points);
            // The reference: the flood from the goal, which follows shortest cell chains.
            FloodPath flood(to);
            flood.Compute(g);
            NavPath ref = flood.Trace(from);
            ASSERT_TRUE(ref.Ok());
            // A single path may be 6 percent plus 0.3 longer, so 10.9 against a reference of 10.
            // The sum below is held to 2 percent, so that slack cannot be used up on every query.
            EXPECT_LE(p.Length(), ref.Length() * 1.06f + 0.3f) << "query " << q;
            sum += p.Length();
            sumRef += ref.Length();
            ++compared;
        }
        // Queries on blocked or unconnected cells are skipped; without this check a field where
        // nearly all were skipped would pass.
        ASSERT_GT(compared, 20);
        EXPECT_LE(sum, sumRef * 1.02) << "longer on the whole than the shortest cell chains";
    }
}

// Follows the flood's steps from `cell`; answers the move cost to the origin, or UINT32_MAX when a step
// is not a move of the graph or the walk does not end.
uint32_t WalkCost(const NavGraph& g, const FloodPath& f, int cell, int origin) {
    uint32_t cost = 0;
    // A shortest chain enters no cell twice, so a walk longer than the number of cells must be
    // going in circles.
    for (int guard = g.CellCount(); cell != origin; --guard) {
        const int d = f.Direction(cell);
        // Values of 8 and above are markers, not directions, and have to be ruled out before d is
        // used as a shift count.
        if (guard <= 0 || d >= 8 || !(g.Moves(cell) & (1u << d))) return UINT32_MAX;
        cost += NavGraph::DirCost(d);
        cell += g.NeighbourOffset(d);
    }
    return cost;
}

TEST(NavFlood, StepsFromEveryCellAddUpToTheShortestDistance) {
    for (const FieldCase& fc : Fields()) {
        SCOPED_TRACE(fc.name);
        auto g = std::make_shared<NavGraph>(fc.desc);
        // Moves the origin to the centre of a walkable cell, since a generated block may cover
        // (15, 3).
        const Vec3 origin = g->CellCenter(g->NearestWalkable({15, 0, 3}).cell);
        FloodPath flood(origin);
        flood.Compute(g);
        const int o = g->CellAt(origin);
        const auto dist = Distances(*g, o);
        // Mismatches are counted and checked once, so a broken flood gives one failure instead of
        // thousands.
        int wrong = 0;
        for (int c = 0; c < g->CellCount(); ++c) {
            if (!g->IsWalkable(c)) continue;
            if (dist[c] == UINT32_MAX)
                wrong += flood.Direction(c) != FloodPath::kUnreached;
            else
                wrong += WalkCost(*g, flood, c, o) != dist[c];
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(flood.Direction(o), FloodPath::kOriginCell);
    }
    // On open ground the field holds a handful of runs per row, not one step per cell.
    auto open = std::make_shared<NavGraph>(Field(50, 50));
    FloodPath flood({20, 0, 30});
    flood.Compute(open);
    EXPECT_LE(flood.RunCount(), static_cast<size_t>(open->Depth()) * 5);
    // The field has 100 x 100 cells, so the limit is 2500 bytes, or two bits a cell.
    EXPECT_LT(flood.MemoryBytes(), static_cast<size_t>(open->CellCount()) / 4);
}

TEST(NavFlood, SlicesGiveTheFieldOfOneGo) {
    // Index 2 is the field with rooms; reordering Fields() would change what is tested here and in
    // the fingerprint test.
    auto desc = Fields()[2].desc;
    const Vec3 origin{15, 0, 3};
    struct Case {
        const char* name;
        size_t budget;
        bool otherFloodBetween;  // another flood takes the graph's scratch between two slices
        bool cutBetween;         // the cells change between two slices
    } cases[] = {
        {"one cell a slice", 1, false, false},
        {"a few hundred cells a slice", 300, false, false},
        {"another flood between slices", 300, true, false},
        {"a cut between slices", 300, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = std::make_shared<NavGraph>(desc);
        FloodPath sliced(origin);
        sliced.Begin(g);
        size_t slices = 0;
        // The upper limit ends the loop if a flood never finishes; the check after it then fails.
        for (; sliced.InProgress() && slices < 1'000'000; ++slices) {
            EXPECT_FALSE(sliced.IsDone());
            EXPECT_EQ(sliced.Trace({1, 0, 1}).status, PathStatus::FloodNotReady);
            sliced.Advance(c.budget);
            if (slices == 3 && c.otherFloodBetween) FloodPath({1, 0, 1}).Compute(g);
            if (slices == 3 && c.cutBetween) g->Cut(Box(12, 0, 13, 4));
        }
        ASSERT_TRUE(sliced.IsDone());
        // Proves that the turn with slices == 3 was reached, without which the two interrupted
        // cases would have interrupted nothing.
        EXPECT_GT(slices, 3u);
        FloodPath whole(origin);
        // Computed after any cut, on the cells as they now are, so a sliced flood that kept steps
        // from before the cut would differ.
        whole.Compute(g);
        EXPECT_FALSE(sliced.IsOutdated());
        int differ = 0;
        for (int cell = 0; cell < g->CellCount(); ++cell)
            differ += g->IsWalkable(cell) && sliced.Direction(cell) != whole.Direction(cell);
        EXPECT_EQ(differ, 0);
        EXPECT_EQ(sliced.ReachedCells(), whole.ReachedCells());
    }
}

// Of several equally short steps a flood keeps one by a fixed rule (straight before diagonal, then the
// order the cells were settled in), and roles walk those steps: a faster flood that picked another
// would change every seeded game. Pillars and doorways make many such ties.
TEST(NavFlood, EquallyShortStepsAreChosenAsBefore) {
    std::vector<NavArea> pillars;
    // 63 pillars, each one cell wide and two deep, with wide lanes between them that offer many
    // routes of equal cost.
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 7; ++j) pillars.push_back(Box(2 + 2.f * i, 2 + 2.5f * j, 2.5f + 2.f * i, 3 + 2.5f * j));
    struct Case {
        const char* name;
        NavGraphDesc desc;
        Vec3 origin;
        // Hash of all cells' directions. It also changes with the field's shape, the cell order or
        // the numbering of directions, so a mismatch does not by itself mean that a tie was
        // decided differently.
        uint64_t fingerprint;
    } cases[] = {
        {"pillars", Field(20, 20, pillars), {0.2f, 0, 0.3f}, 3351603407198724421ull},
        {"pillars, from the middle", Field(20, 20, pillars), {10.1f, 0, 9.6f}, 14905734288712349918ull},
        {"rooms behind doorways", Fields()[2].desc, {15, 0, 3}, 7526158693551812017ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = std::make_shared<NavGraph>(c.desc);
        FloodPath flood(c.origin);
        flood.Compute(g);
        uint64_t h = 1469598103934665603ull;
        // The multiplication after each xor makes the result depend on the order of cells, not
        // just on how often each direction occurs. Unsigned overflow wraps by the language's
        // rules, so the value is well defined.
        for (int cell = 0; cell < g->CellCount(); ++cell) h = (h ^ flood.Direction(cell)) * 1099511628211ull;
        EXPECT_EQ(h, c.fingerprint);
    }
}

TEST(NavFlood, WorldWorksOutFirstUseFloodsWhenDemandedAFewCellsAFrame) {
    engine::Engine engine{engine::EngineOptions{}};
    NavWorld& world = engine.GetNav();
    world.Build(Field(40, 40));
    world.floodCellsPerFrame = 1000;  // the field has 6400 cells
    std::vector<std::string> done;
    auto lazy = world.StartFlood({5, 0, 5}, [&](FloodPath&) { done.push_back("lazy"); },
                                 NavWorld::FloodStart::OnFirstUse);
    auto now = world.StartFlood({30, 0, 30}, [&](FloodPath&) { done.push_back("now"); });
    engine.Step(1.f / 60);
    // The first-use flood is reported ready at once but floods nothing; the other one is on its way.
    EXPECT_EQ(done, std::vector<std::string>{"lazy"});
    EXPECT_FALSE(lazy->IsDone());
    EXPECT_EQ(lazy->Trace({35, 0, 35}).status, PathStatus::FloodNotReady);
    // 6400 cells at 1000 a frame need about seven frames; the limit of 20 stops the loop if the
    // flood never completes.
    for (int i = 0; i < 20 && !now->IsDone(); ++i) engine.Step(1.f / 60);
    EXPECT_EQ(done, (std::vector<std::string>{"lazy", "now"}));
    // Frames alone do not start a first-use flood, even once the queue has nothing else to do.
    EXPECT_FALSE(lazy->IsDone());

    world.Demand(lazy);
    world.Demand(lazy);  // queued once
    EXPECT_EQ(world.PendingFloods(), 1u);
    int frames = 0;
    for (; frames < 20 && !lazy->IsDone(); ++frames) engine.Step(1.f / 60);
    // Five frames could cover at most 5000 of the 6400 cells, so finishing sooner would mean that
    // the budget was ignored.
    EXPECT_GE(frames, 6);  // a thousand cells a frame
    ASSERT_TRUE(lazy->IsDone());
    EXPECT_EQ(lazy->Trace({35, 0, 35}).points.back(), (Vec3{5, 0, 5}));
    world.Demand(lazy);  // done: nothing to queue
    EXPECT_EQ(world.PendingFloods(), 0u);
}

}  // namespace
