// Navigation costs on a campus-sized field: flood precomputation for every door, single path queries,
// flood traces, and a frame of walkers with local avoidance.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "engine/Engine.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavAvoidance.h"
#include "engine/nav/NavWorld.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using namespace engine::nav;

// Turns two corners into the centre and size that Rect takes: Box(0, 0, 80, 80) gives centre (40,
// 40) and size (80, 80). The first corner must be the lower one on both axes, or the size comes
// out negative.
NavArea Box(float x0, float z0, float x1, float z1) {
    return NavArea::Rect({(x0 + x1) / 2, (z0 + z1) / 2}, {x1 - x0, z1 - z0});
}

struct Campus {
    NavGraphDesc desc;
    std::vector<Vec3> doors;  // flood origins, just outside each doorway
};

// 80 x 80 units: twelve walled buildings (4 x 3) with 3 or 4 doorways each and furniture inside, a few
// turned obstacles (trees, kiosks) between them. 40 doors in all.
Campus MakeCampus(float cellSize) {
    Campus c;
    c.desc.cellSize = cellSize;
    c.desc.walkable = {Box(0, 0, 80, 80)};
    const float w = 12, d = 10, t = 0.3f, gap = 1.5f;
    int building = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col, ++building) {
            // Centres lie at x 10, 30, 50, 70 and z 13, 40, 67, so building 0 spans x 4 to 16 and
            // z 8 to 18, and neighbours in a row stand 8 units apart.
            const float cx = 10 + 20 * col, cz = 13 + 27 * row;
            const float x0 = cx - w / 2, x1 = cx + w / 2, z0 = cz - d / 2, z1 = cz + d / 2;
            // The building counter runs on across rows, so this picks the whole first row: 4 x 4 +
            // 8 x 3 = 40 doors.
            const bool fourDoors = building < 4;
            // South wall with a doorway in the middle; west and east walls with one each; north wall
            // with one for the first four buildings.
            c.desc.blocked.push_back(Box(x0, z0, cx - gap / 2, z0 + t));
            // The two wall pieces stop gap / 2 short of the centre on either side, which leaves
            // the doorway: x 9.25 to 10.75 for building 0.
            c.desc.blocked.push_back(Box(cx + gap / 2, z0, x1, z0 + t));
            // The origin sits 0.75 beyond the outer face, at z 7.25 for building 0, so that it
            // falls on open ground and not in the wall.
            c.doors.push_back({cx, 0, z0 - 0.75f});
            c.desc.blocked.push_back(Box(x0, z0, x0 + t, cz - gap / 2));
            c.desc.blocked.push_back(Box(x0, cz + gap / 2, x0 + t, z1));
            c.doors.push_back({x0 - 0.75f, 0, cz});
            c.desc.blocked.push_back(Box(x1 - t, z0, x1, cz - gap / 2));
            c.desc.blocked.push_back(Box(x1 - t, cz + gap / 2, x1, z1));
            c.doors.push_back({x1 + 0.75f, 0, cz});
            if (fourDoors) {
                c.desc.blocked.push_back(Box(x0, z1 - t, cx - gap / 2, z1));
                c.desc.blocked.push_back(Box(cx + gap / 2, z1 - t, x1, z1));
                c.doors.push_back({cx, 0, z1 + 0.75f});
            } else {
                c.desc.blocked.push_back(Box(x0, z1 - t, x1, z1));
            }
            // Furniture: two rows of desks and an inner partition.
            c.desc.blocked.push_back(Box(x0 + 2, z0 + 2, x0 + 5, z0 + 3));
            c.desc.blocked.push_back(Box(x1 - 5, z0 + 2, x1 - 2, z0 + 3));
            // The partition ends 2 units from the outer faces, so with walls 0.3 thick a passage
            // of 1.7 stays open at both ends.
            c.desc.blocked.push_back(Box(x0 + 2, z1 - 3, x1 - 2, z1 - 2.5f));
        }
    // The centres fall in the lanes between buildings, x 20, 40 or 60 and z 26.5 or 53.5; i = 4
    // gives (40, 53.5) with an angle of 120.
    for (int i = 0; i < 9; ++i)
        c.desc.blocked.push_back(
            NavArea::Rect({20.f + 20 * (i % 3), 26.5f + 27 * (i / 3 % 2)}, {2, 1.2f}, 30.f * i));
    return c;
}

// Draws random points and keeps a pair only if both ends are walkable. The fixed seed repeats the
// same pairs for the same graph and n. Nothing here checks that one end can be reached from the
// other, and the loop ends only once n pairs are found, so the graph needs walkable ground within
// the drawn range.
std::vector<std::pair<Vec3, Vec3>> QueryPairs(const NavGraph& g, int n) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0.5f, 79.5f);
    std::vector<std::pair<Vec3, Vec3>> pairs;
    while (static_cast<int>(pairs.size()) < n) {
        // Braced initialisers are evaluated left to right, so the draws go to x before z;
        // constructor parentheses would leave that order open.
        Vec3 a{u(rng), 0, u(rng)}, b{u(rng), 0, u(rng)};
        if (g.IsWalkable(a) && g.IsWalkable(b)) pairs.push_back({a, b});
    }
    return pairs;
}

// Benchmark arguments are integers, so the cell size is passed in hundredths: 25 means 0.25.
float CellSizeArg(const benchmark::State& state) {
    return static_cast<float>(state.range(0)) / 100.f;
}

void BM_FloodPrecompute(benchmark::State& state) {
    Campus campus = MakeCampus(CellSizeArg(state));
    // Built before the measured loop, so the time reported is that of the floods and not of the
    // graph.
    auto graph = std::make_shared<NavGraph>(campus.desc);
    std::vector<FloodPath> floods;
    for (auto _ : state) {
        floods.clear();
        // clear keeps the capacity, so only the first iteration allocates the vector's storage,
        // and adding a flood never moves the earlier ones.
        floods.reserve(campus.doors.size());
        for (Vec3 door : campus.doors) floods.emplace_back(door).Compute(graph);
        benchmark::DoNotOptimize(floods.data());
    }
    // Sums the floods left from the last iteration. The graph is shared by them all, so it is
    // added just once to the total.
    size_t floodBytes = 0;
    for (const FloodPath& f : floods) floodBytes += f.MemoryBytes();
    state.counters["doors"] = static_cast<double>(campus.doors.size());
    state.counters["cells"] = graph->CellCount();
    state.counters["flood_bytes"] = static_cast<double>(floodBytes);
    state.counters["graph_bytes"] = static_cast<double>(graph->MemoryBytes());
    state.counters["total_MB"] = static_cast<double>(floodBytes + graph->MemoryBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_FloodPrecompute)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond);

// Times each query on its own so that the median (not only the mean) can be read.
template <class Query>
void TimedQueries(benchmark::State& state, Query&& query, size_t count) {
    std::vector<double> micros;
    // The reserved capacity is also the sample limit: push_back never reallocates between timings,
    // and once about 65536 samples are held later queries still run but are not recorded.
    micros.reserve(1 << 16);
    size_t i = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // The index wraps round at count, which must not be zero.
        query(i++ % count);
        const auto t1 = std::chrono::steady_clock::now();
        if (micros.size() < micros.capacity())
            micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        // With 1000 samples this reads index 950; integer division keeps the index below the size
        // even for a single sample.
        state.counters["p95_us"] = micros[micros.size() * 95 / 100];
        state.counters["max_us"] = micros.back();
    }
}

void BM_PathQuery(benchmark::State& state) {
    Campus campus = MakeCampus(CellSizeArg(state));
    NavGraph graph(campus.desc);
    const auto pairs = QueryPairs(graph, 512);
    std::vector<Vec3> out;
    out.reserve(64);
    size_t points = 0, found = 0;
    double length = 0;
    TimedQueries(
        state,
        [&](size_t k) {
            // Points and length are added up whatever the status, so their averages cover
            // incomplete results too. This summing runs inside the timed span of each query.
            if (graph.FindPath(pairs[k].first, pairs[k].second, out) == PathStatus::Complete) ++found;
            points += out.size();
            for (size_t j = 1; j < out.size(); ++j) length += (out[j] - out[j - 1]).Length();
            benchmark::DoNotOptimize(out.data());
        },
        pairs.size());
    // Averages over all iterations, unlike the percentiles, which stop at the sample limit.
    state.counters["found_ratio"] = static_cast<double>(found) / std::max<double>(1, state.iterations());
    state.counters["points"] = static_cast<double>(points) / std::max<double>(1, state.iterations());
    state.counters["length"] = length / std::max<double>(1, state.iterations());
}
BENCHMARK(BM_PathQuery)->Arg(25)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_FloodTrace(benchmark::State& state) {
    Campus campus = MakeCampus(CellSizeArg(state));
    auto graph = std::make_shared<NavGraph>(campus.desc);
    std::vector<FloodPath> floods;
    // All floods are worked out before timing starts, so only Trace is measured.
    for (Vec3 door : campus.doors) floods.emplace_back(door).Compute(graph);
    const auto pairs = QueryPairs(*graph, 512);
    std::vector<Vec3> out;
    out.reserve(64);
    TimedQueries(
        state,
        [&](size_t k) {
            // Pairs each start with a door in turn: k = 45 traces from the start of pair 45 on
            // flood 5 of 40. The second point of a pair is not used.
            floods[k % floods.size()].Trace(pairs[k].first, out);
            benchmark::DoNotOptimize(out.data());
        },
        pairs.size());
}
BENCHMARK(BM_FloodTrace)->Arg(25)->Arg(50)->Unit(benchmark::kMicrosecond);

// One engine frame of walkers spread over the campus going to random spots, with local avoidance or
// without (second argument 0): the difference is what avoidance costs. "us_per_walker" is the frame's
// cost per walker; "solved_per_frame" the walkers that avoidance solved in a frame.
void BM_AgentsFrame(benchmark::State& state) {
    engine::Engine engine{engine::EngineOptions{}};
    Campus campus = MakeCampus(0.5f);
    const NavGraph& graph = *engine.GetNav().Build(campus.desc);
    const int n = static_cast<int>(state.range(0));
    const bool avoid = state.range(1) != 0;
    const float speed = static_cast<float>(state.range(2));
    // Four pairs per walker: the first n give the starting positions, and all of them serve as
    // destinations.
    const auto spots = QueryPairs(graph, n * 4);
    std::vector<NavAgent*> agents;
    std::vector<size_t> next(n);
    for (int i = 0; i < n; ++i) {
        engine::Node* node = engine.CreateNode("walker");
        node->SetPosition(spots[i].first);
        auto* a = node->AddComponent<NavAgent>();
        a->maxSpeed = speed;
        a->constrainInsideGraph = true;
        if (avoid) node->AddComponent<NavAvoidance>();
        agents.push_back(a);
        next[i] = i;
    }
    // Sends walker i to its next spot from wherever it stands. The destination has to be set
    // before SearchPath is called.
    auto replan = [&](int i) {
        agents[i]->destination = spots[next[i]].second;
        // Stepping by n through 4n pairs keeps the walkers' pairs apart: with n = 50, walker 3
        // takes 3, 53, 103, 153 and then 3 again.
        next[i] = (next[i] + n) % spots.size();
        agents[i]->SearchPath();
    };
    for (int i = 0; i < n; ++i) replan(i);
    // One simulated second passes unmeasured, so the loop does not begin with the first frames
    // after the initial searches.
    for (int f = 0; f < 60; ++f) engine.Step(1.f / 60);
    size_t solved = 0;
    for (auto _ : state) {
        engine.Step(1.f / 60);
        solved += engine.GetNav().Avoidance().SolvedThisFrame();
        // Arrivals are replanned within the measured loop, so the cost of their SearchPath calls
        // counts towards the frame.
        for (int i = 0; i < n; ++i)
            if (agents[i]->reachedEndOfPath()) replan(i);
    }
    // The rate divides the walker-frames, scaled by 1e-6, by the elapsed seconds, and the
    // inversion turns that into microseconds per walker: 1000 frames of 100 walkers in 0.2 s give
    // 0.2 / 0.1 = 2.
    state.counters["us_per_walker"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["solved_per_frame"] = static_cast<double>(solved) / state.iterations();
}
// Walkers at 1.5 units per second, and at the game's pace of 10.
BENCHMARK(BM_AgentsFrame)
    ->ArgsProduct({{50, 100, 200, 300, 800}, {1, 0}, {10}})
    ->Args({100, 1, 1})
    ->Args({800, 1, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
