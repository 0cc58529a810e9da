#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/Engine.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavAvoidance.h"
#include "engine/nav/NavWorld.h"

namespace avoidance_test {

using engine::Vec2;
using engine::Vec3;
using namespace engine::nav;

constexpr float kDt = 1.f / 60;

NavArea Box(float x0, float z0, float x1, float z1) {
    return NavArea::Rect({(x0 + x1) / 2, (z0 + z1) / 2}, {x1 - x0, z1 - z0});
}

float Flat(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// The neighbour search against a scan of every body: the same bodies, in the same order.
TEST(AvoidanceSearch, FindsTheNearestBodiesWithinReachAsAFullScanDoes) {
    struct Case {
        const char* name;
        int bodies;
        float spread;     // bodies scattered over a square this wide, centred on the origin
        float lattice;    // > 0: positions snapped to this step (bodies on cell borders, equal distances)
        int keep;
        float reach;
        float apart = 0;  // every other body moved this far along both axes: two crowds
    } cases[] = {
        {"crowd", 300, 12, 0, 10, 4},
        {"open campus", 300, 200, 0, 10, 4},
        {"on cell borders", 200, 16, 1, 10, 4},
        {"on cell borders, short reach", 200, 16, 0.75f, 10, 1.5f},
        {"keeps few", 150, 10, 0, 3, 4},
        {"keeps many", 150, 10, 0, 40, 4},
        // Far enough apart that the cells of the two crowds share places in the search's table.
        {"two crowds far apart", 300, 12, 0, 10, 4, 256},
        {"two crowds very far apart", 300, 12, 0, 10, 4, 3e5f},
    };
    for (const Case& c : cases) {
        engine::Engine engine{engine::EngineOptions{}};
        AvoidanceSystem& system = engine.GetNav().Avoidance();
        system.maxNeighbours = c.keep;
        system.neighbourDistance = c.reach;
        std::mt19937 rng(17);
        std::uniform_real_distribution<float> u(-c.spread / 2, c.spread / 2);
        std::vector<NavAvoidance*> bodies;
        for (int i = 0; i < c.bodies; ++i) {
            engine::Node* n = engine.CreateNode("body");
            Vec3 p{u(rng), 0, u(rng)};
            if (c.lattice > 0) p = {std::round(p.x / c.lattice) * c.lattice, 0, std::round(p.z / c.lattice) * c.lattice};
            if (i % 2) p = p + Vec3{c.apart, 0, c.apart};
            n->SetPosition(p);
            auto* b = n->AddComponent<NavAvoidance>();
            if (i % 7 == 3) b->layer = 8;  // on a layer the others do not look out for
            bodies.push_back(b);
        }
        system.Prepare(1);
        const float reachSq = system.neighbourDistance * system.neighbourDistance;
        std::vector<const NavAvoidance*> found;
        for (size_t i = 0; i < bodies.size(); ++i) {
            const Vec3 p = bodies[i]->GetNode()->Position();
            std::vector<std::pair<float, size_t>> all;
            for (size_t j = 0; j < bodies.size(); ++j) {
                const Vec3 q = bodies[j]->GetNode()->Position();
                const float dx = q.x - p.x, dz = q.z - p.z, dsq = dx * dx + dz * dz;
                if (j != i && (bodies[i]->collidesWith & bodies[j]->layer) && dsq < reachSq) all.push_back({dsq, j});
            }
            std::sort(all.begin(), all.end());
            all.resize(std::min(all.size(), static_cast<size_t>(c.keep)));
            std::vector<const NavAvoidance*> expected;
            for (auto& [d, j] : all) expected.push_back(bodies[j]);
            system.Neighbours(*bodies[i], p, found);
            ASSERT_EQ(found, expected) << c.name << ", body " << i;
        }
    }
}

// A row of bodies stands across a field with a gap; walkers cross it from both sides.
struct Walk {
    engine::Engine engine{engine::EngineOptions{}};
    std::vector<NavAgent*> walkers, standing;
    int arrived = 0;
    float minGap = 1e9f;        // between any two bodies, centres less both radii
    float standingMoved = 0;    // farthest a standing body was pushed
    size_t maxSolved = 0;       // most avoidance solves in one frame

    NavAgent* Add(Vec3 at, float speed) {
        engine::Node* n = engine.CreateNode("body");
        n->SetPosition(at);
        auto* a = n->AddComponent<NavAgent>();
        a->maxSpeed = speed;
        a->maxAcceleration = -5;
        a->constrainInsideGraph = true;
        n->AddComponent<NavAvoidance>()->radius = 0.3f;
        return a;
    }
    void Send(NavAgent* a, Vec3 to) {
        a->destination = to;
        ASSERT_TRUE(a->SearchPath());
        a->onTargetReached = [this] { ++arrived; };
        walkers.push_back(a);
    }
    void Run(float seconds) {
        std::vector<Vec3> from;
        for (NavAgent* s : standing) from.push_back(s->GetNode()->Position());
        std::vector<NavAgent*> all = walkers;
        all.insert(all.end(), standing.begin(), standing.end());
        for (int f = 0; f < seconds / kDt && arrived < static_cast<int>(walkers.size()); ++f) {
            engine.Step(kDt);
            maxSolved = std::max(maxSolved, engine.GetNav().Avoidance().SolvedThisFrame());
            for (size_t i = 0; i < all.size(); ++i)
                for (size_t j = i + 1; j < all.size(); ++j)
                    minGap = std::min(minGap, Flat(all[i]->GetNode()->Position(), all[j]->GetNode()->Position()) - 0.6f);
            for (size_t i = 0; i < standing.size(); ++i)
                standingMoved = std::max(standingMoved, Flat(standing[i]->GetNode()->Position(), from[i]));
        }
    }
};

TEST(AvoidanceSkips, StandingBodiesAreAvoidedButNotSolved) {
    struct Case {
        const char* name;
        bool reachedItsEnd;  // standing at the end of a path it walked, rather than without a path
    } cases[] = {{"without a path", false}, {"at its path's end", true}};
    for (const Case& c : cases) {
        Walk w;
        NavGraphDesc desc;
        desc.cellSize = 0.5f;
        desc.walkable = {Box(0, 0, 30, 10)};
        w.engine.GetNav().Build(desc);
        for (int k = 0; k < 3; ++k) {
            NavAgent* s = w.Add({10.f + 5 * k, 0, 5}, 10);
            if (c.reachedItsEnd) {
                s->destination = {10.f + 5 * k, 0, 5.1f};
                ASSERT_TRUE(s->SearchPath());
            }
            w.standing.push_back(s);
        }
        for (int f = 0; f < 30; ++f) w.engine.Step(kDt);  // those with a path walk their few centimetres
        w.Send(w.Add({2, 0, 5}, 10), {28, 0, 5});
        w.Send(w.Add({28, 0, 5.05f}, 10), {2, 0, 5.05f});
        w.Run(10);
        EXPECT_EQ(w.arrived, 2) << c.name;
        EXPECT_GT(w.minGap, -0.05f) << c.name;          // walkers go round the standing bodies
        EXPECT_LT(w.standingMoved, 0.1f + 0.01f) << c.name;  // which stay where they stand
        EXPECT_EQ(w.maxSolved, 2u) << c.name;            // and are never solved
    }
}

TEST(AvoidanceSkips, WalkersAloneAreSolvedAgainBeforeAnyoneCanReachThem) {
    // Head-on from out of each other's reach: skipped solves must not let them meet unseen.
    for (float speed : {10.f, 25.f}) {
        Walk w;
        NavGraphDesc desc;
        desc.cellSize = 0.5f;
        desc.walkable = {Box(0, 0, 40, 10)};
        w.engine.GetNav().Build(desc);
        w.Send(w.Add({2, 0, 5}, speed), {38, 0, 5});
        w.Send(w.Add({38, 0, 5.05f}, speed), {2, 0, 5.05f});
        w.Run(10);
        EXPECT_EQ(w.arrived, 2) << speed;
        EXPECT_GT(w.minGap, -0.05f) << speed;
    }
}

TEST(AvoidanceCrowd, FilesPassADoorBothWays) {
    // Two rooms joined by a door 1.6 wide; eight walkers on each side cross to the other room.
    Walk w;
    NavGraphDesc desc;
    desc.cellSize = 0.25f;
    desc.walkable = {Box(0, 0, 10, 10), Box(12, 0, 22, 10), Box(9.9f, 4.2f, 12.1f, 5.8f)};
    w.engine.GetNav().Build(desc);
    for (int k = 0; k < 8; ++k) {
        const float z = 1.5f + k, x = 2.f + (k % 2);
        w.Send(w.Add({x, 0, z}, 10), {22 - x, 0, z});
        w.Send(w.Add({22 - x, 0, z + 0.3f}, 10), {x, 0, z + 0.3f});
    }
    w.Run(30);
    EXPECT_EQ(w.arrived, 16);
    EXPECT_GT(w.minGap, -0.1f);
}

// Walkers solved every few frames on phases of their own.
struct Rate {
    Walk w;
    std::vector<size_t> solvedPerFrame;  // after each step, 0 on frames without a snapshot

    explicit Rate(float length = 40) {
        NavGraphDesc desc;
        desc.cellSize = 0.5f;
        desc.walkable = {Box(0, 0, length, 30)};
        w.engine.GetNav().Build(desc);
    }
    AvoidanceSystem& System() { return w.engine.GetNav().Avoidance(); }
    size_t Step() {
        w.engine.Step(kDt);
        const AvoidanceSystem& s = System();
        const size_t solved = s.SnapshotFrame() == w.engine.GetTime().frameCount ? s.SolvedThisFrame() : 0;
        solvedPerFrame.push_back(solved);
        return solved;
    }
};

TEST(AvoidanceRate, SolvesSpreadEvenlyOverTheFramesOfTheInterval) {
    // Twelve walkers side by side, a body's width apart, walking the same way: each is solved every
    // `interval` frames, and no frame carries much more than its share.
    for (int interval : {3, 5}) {
        Rate r;
        r.System().solveInterval = interval;
        for (int k = 0; k < 12; ++k) {
            NavAgent* a = r.w.Add({2, 0, 3.f + 2 * k}, 1);
            a->maxAcceleration = 0;
            r.w.Send(a, {38, 0, 3.f + 2 * k});
        }
        for (int f = 0; f < 30; ++f) r.Step();  // starting off: every walker asks at once
        size_t most = 0, total = 0;
        for (int f = 0; f < 12 * interval; ++f) {
            const size_t n = r.Step();
            most = std::max(most, n);
            total += n;
        }
        EXPECT_EQ(total, 12u * 12u) << interval;  // each once per interval
        EXPECT_LE(most, static_cast<size_t>((12 + interval - 1) / interval)) << interval;
    }
}

TEST(AvoidanceRate, HeadOnWalkersSolvedSeldomStillGiveWay) {
    // Head-on in the open and in files; a long interval leaves the walkers solved a few times a second.
    struct Case {
        const char* name;
        int interval;
        float speed;
        int perSide;
    } cases[] = {
        {"pair, every 3rd frame", 3, 10, 1},
        {"pair, every 8th frame", 8, 10, 1},
        {"fast pair, every 8th frame", 8, 25, 1},
        {"files, every 6th frame", 6, 10, 5},
    };
    for (const Case& c : cases) {
        Rate r;
        r.System().solveInterval = c.interval;
        for (int k = 0; k < c.perSide; ++k) {
            const float z = 15 + 1.2f * (k - c.perSide / 2);
            r.w.Send(r.w.Add({2, 0, z}, c.speed), {38, 0, z});
            r.w.Send(r.w.Add({38, 0, z + 0.05f}, c.speed), {2, 0, z + 0.05f});
        }
        r.w.Run(20);
        EXPECT_EQ(r.w.arrived, 2 * c.perSide) << c.name;
        EXPECT_GT(r.w.minGap, -0.05f) << c.name << " " << r.w.minGap;
    }
}

TEST(AvoidanceRate, AWalkerAsksAgainWhenItsWishChanges) {
    // Alone and slow, so that only its phase, a corner or a new path make it ask: after its first solve
    // it is solved on its phase frames and on the frame after a corner or a new path, no other.
    struct Case {
        const char* name;
        bool newPath;  // a new path up the field half way along the first leg, instead of its corner
    } cases[] = {{"a corner", false}, {"a new path", true}};
    constexpr int kInterval = 20;
    for (const Case& c : cases) {
        Rate r;
        r.System().solveInterval = kInterval;
        NavAgent* a = r.w.Add({2.03f, 0, 2}, 4);  // rounds its corner in mid-step
        a->maxAcceleration = 0;
        a->SetPath(std::vector<Vec3>{{2.03f, 0, 2}, {10, 0, 2}, {10, 0, 20}});
        std::vector<uint64_t> forced, changed;
        bool up = false;
        for (int f = 0; f < 240; ++f) {
            const uint64_t frame = r.w.engine.GetTime().frameCount + 1;  // the frame the step runs
            if (c.newPath && !up && a->GetNode()->Position().x > 6) {
                const Vec3 p = a->GetNode()->Position();
                a->SetPath(std::vector<Vec3>{p, {p.x, 0, 20}});
                changed.push_back(frame);
                up = true;
            }
            if (r.Step() > 0 && f > 0 && frame % kInterval != 0) forced.push_back(frame);
            if (!c.newPath && !up && a->steeringTarget().z > 3) {
                changed.push_back(frame + 1);  // round the corner in this step: asks in the next
                up = true;
            }
        }
        ASSERT_EQ(changed.size(), 1u) << c.name;
        EXPECT_EQ(forced, changed) << c.name;
    }
}

TEST(AvoidanceRate, SnapshotIsTheFrameStartWhateverTheUpdateOrder) {
    // Two walkers meeting, solved on alternate frames, their agents updating in either order: each
    // walks the same way, since both are solved against where the frame found them.
    std::vector<Vec3> runs[2];
    for (int order = 0; order < 2; ++order) {
        Rate r;
        r.System().solveInterval = 2;
        const Vec3 from[2] = {{10, 0, 15}, {30, 0, 15.1f}};
        engine::Node* nodes[2];
        for (int k = 0; k < 2; ++k) {
            nodes[k] = r.w.engine.CreateNode("body");
            nodes[k]->SetPosition(from[k]);
            nodes[k]->AddComponent<NavAvoidance>()->radius = 0.3f;  // phases in this order
        }
        NavAgent* agents[2];
        for (int i = 0; i < 2; ++i) {
            const int k = order ? 1 - i : i;  // updates in the order the agents were added
            agents[k] = nodes[k]->AddComponent<NavAgent>();
            agents[k]->maxSpeed = 10;
            agents[k]->maxAcceleration = -5;
        }
        r.w.Send(agents[0], from[1]);
        r.w.Send(agents[1], from[0]);
        for (int f = 0; f < 150; ++f) {
            r.Step();
            for (NavAgent* a : agents) runs[order].push_back(a->GetNode()->Position());
        }
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (size_t i = 0; i < runs[0].size(); ++i) {
        ASSERT_FLOAT_EQ(runs[0][i].x, runs[1][i].x) << i;
        ASSERT_FLOAT_EQ(runs[0][i].z, runs[1][i].z) << i;
    }
}

}  // namespace avoidance_test
