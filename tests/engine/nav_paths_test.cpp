// Searched paths and flood fields measured against a plain Dijkstra over the same cells: the search
// over jump points must find what a full search finds, about as short, and a flood's runs of steps must
// add up to the shortest distance from every cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/nav/FloodPath.h"
#include "engine/nav/NavWorld.h"
#include "support/NavFields.h"

namespace {

using engine::Vec3;
using namespace engine::nav;
using NavFields::Box;
using NavFields::ExpectOnGraph;
using NavFields::Field;

// Move-cost distances of every cell from `origin` (UINT32_MAX where unreached).
std::vector<uint32_t> Distances(const NavGraph& g, int origin) {
    std::vector<uint32_t> dist(g.CellCount(), UINT32_MAX);
    using Item = std::pair<uint32_t, int>;
    std::vector<Item> heap{{0, origin}};
    dist[origin] = 0;
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), std::greater<>());
        auto [d, c] = heap.back();
        heap.pop_back();
        if (d != dist[c]) continue;
        for (int k = 0; k < NavGraph::kDirCount; ++k) {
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
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(0, 30);
    std::vector<NavArea> scattered;
    for (int i = 0; i < 90; ++i) {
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
            rooms.push_back(Box(x0, 5, 24, 5.5f));
            rooms.push_back(Box(24.5f, 5, x1, 5.5f));
        } else {
            rooms.push_back(Box(x0, 5, x1, 5.5f));
        }
        for (float x : {x0, x1 - 0.5f}) {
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
            EXPECT_LE(p.Length(), ref.Length() * 1.06f + 0.3f) << "query " << q;
            sum += p.Length();
            sumRef += ref.Length();
            ++compared;
        }
        ASSERT_GT(compared, 20);
        EXPECT_LE(sum, sumRef * 1.02) << "longer on the whole than the shortest cell chains";
    }
}

// Follows the flood's steps from `cell`; answers the move cost to the origin, or UINT32_MAX when a step
// is not a move of the graph or the walk does not end.
uint32_t WalkCost(const NavGraph& g, const FloodPath& f, int cell, int origin) {
    uint32_t cost = 0;
    for (int guard = g.CellCount(); cell != origin; --guard) {
        const int d = f.Direction(cell);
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
        const Vec3 origin = g->CellCenter(g->NearestWalkable({15, 0, 3}).cell);
        FloodPath flood(origin);
        flood.Compute(g);
        const int o = g->CellAt(origin);
        const auto dist = Distances(*g, o);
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
    EXPECT_LT(flood.MemoryBytes(), static_cast<size_t>(open->CellCount()) / 4);
}

TEST(NavFlood, SlicesGiveTheFieldOfOneGo) {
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
        for (; sliced.InProgress() && slices < 1'000'000; ++slices) {
            EXPECT_FALSE(sliced.IsDone());
            EXPECT_EQ(sliced.Trace({1, 0, 1}).status, PathStatus::FloodNotReady);
            sliced.Advance(c.budget);
            if (slices == 3 && c.otherFloodBetween) FloodPath({1, 0, 1}).Compute(g);
            if (slices == 3 && c.cutBetween) g->Cut(Box(12, 0, 13, 4));
        }
        ASSERT_TRUE(sliced.IsDone());
        EXPECT_GT(slices, 3u);
        FloodPath whole(origin);
        whole.Compute(g);
        EXPECT_FALSE(sliced.IsOutdated());
        int differ = 0;
        for (int cell = 0; cell < g->CellCount(); ++cell)
            differ += g->IsWalkable(cell) && sliced.Direction(cell) != whole.Direction(cell);
        EXPECT_EQ(differ, 0);
        EXPECT_EQ(sliced.ReachedCells(), whole.ReachedCells());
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
    for (int i = 0; i < 20 && !now->IsDone(); ++i) engine.Step(1.f / 60);
    EXPECT_EQ(done, (std::vector<std::string>{"lazy", "now"}));
    EXPECT_FALSE(lazy->IsDone());

    world.Demand(lazy);
    world.Demand(lazy);  // queued once
    EXPECT_EQ(world.PendingFloods(), 1u);
    int frames = 0;
    for (; frames < 20 && !lazy->IsDone(); ++frames) engine.Step(1.f / 60);
    EXPECT_GE(frames, 6);  // a thousand cells a frame
    ASSERT_TRUE(lazy->IsDone());
    EXPECT_EQ(lazy->Trace({35, 0, 35}).points.back(), (Vec3{5, 0, 5}));
    world.Demand(lazy);  // done: nothing to queue
    EXPECT_EQ(world.PendingFloods(), 0u);
}

}  // namespace
