// Walking paths on the shipped campuses: the floods of every door (time and memory) and searched paths
// between doors and item spots (median and p99 of single queries).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/nav/FloodPath.h"
#include "engine/nav/NavArea.h"
#include "engine/nav/NavGraph.h"
#include "foundation/Game.h"
#include "world/WorldObjects.h"
#include "world/paths/CampusGraph.h"

namespace {

using engine::Vec3;
using namespace engine::nav;

engine::Node* InstantiateRoot(Game& game, const std::string& scene, const std::string& name) {
    auto& resources = game.Engine().GetResources();
    auto doc = resources.LoadJson("scenes/" + scene);
    for (const auto& desc : doc->at("nodes"))
        if (desc.value("name", "") == name)
            return game.Engine().Instantiate(desc, nullptr, resources.DisplayName("scenes/" + scene));
    return nullptr;
}

// The campus graph with every item built, its door spots and its item walk spots.
struct Campus {
    Game game;
    std::shared_ptr<NavGraph> graph;
    std::vector<Vec3> doors, spots;

    explicit Campus(const std::string& scene) {
        engine::Node* env = InstantiateRoot(game, scene, "Environment");
        engine::Node* areas = InstantiateRoot(game, scene, "NavAreas");
        graph = std::make_shared<NavGraph>(Paths::CollectAreas(areas, 0.5f));
        for (auto* b : Objects::CollectBuildings(env))
            for (auto* r : b->rooms) {
                for (auto* p : r->inPoints) doors.push_back(p->Position());
                for (auto* it : r->items) {
                    for (auto& ch : it->GetNode()->Children())
                        if (ch->mesh) graph->Cut(NavArea::Footprint(*ch));
                    for (auto* p : it->points) {
                        p->Setup();
                        spots.push_back(p->walkPoint->Position());
                    }
                }
            }
    }
};

const char* const kScenes[] = {"QingBei", "ChuShi"};

// Every door's flood, as when each door of the campus has been walked to once (the game floods a door
// when it is first asked for, none at load).
void BM_FloodEveryDoor(benchmark::State& state) {
    Campus campus(kScenes[state.range(0)]);
    size_t bytes = 0, runs = 0;
    std::vector<FloodPath> floods;
    double seconds = 0;
    for (auto _ : state) {
        floods.clear();
        floods.reserve(campus.doors.size());
        const auto t0 = std::chrono::steady_clock::now();
        for (Vec3 d : campus.doors) floods.emplace_back(d).Compute(campus.graph);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        bytes = runs = 0;
        for (auto& f : floods) {
            bytes += f.MemoryBytes();
            runs += f.RunCount();
        }
        benchmark::DoNotOptimize(floods.data());
    }
    // Cells worked out per microsecond of flooding, and a fingerprint of every field's steps: a change
    // that only makes floods faster keeps it.
    size_t reached = 0;
    uint64_t digest = 1469598103934665603ull;
    for (auto& f : floods) {
        reached += static_cast<size_t>(f.ReachedCells());
        for (int c = 0; c < campus.graph->CellCount(); ++c) digest = (digest ^ f.Direction(c)) * 1099511628211ull;
    }
    state.counters["cells_per_us"] =
        static_cast<double>(reached) * static_cast<double>(state.iterations()) * 1e-6 / seconds;
    state.counters["doors"] = static_cast<double>(campus.doors.size());
    state.counters["cells"] = campus.graph->CellCount();
    state.counters["flood_KiB"] = bytes / 1024.0;
    state.counters["runs_per_row"] =
        static_cast<double>(runs) / campus.doors.size() / std::max(1, campus.graph->Depth());
    state.counters["graph_KiB"] = campus.graph->MemoryBytes() / 1024.0;
    char label[64];
    std::snprintf(label, sizeof label, "%s fields %016llx", kScenes[state.range(0)],
                  static_cast<unsigned long long>(digest));
    state.SetLabel(label);
}
BENCHMARK(BM_FloodEveryDoor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A door to an item spot somewhere on the campus, drawn at random (fixed seed).
void BM_SearchDoorToItem(benchmark::State& state) {
    Campus campus(kScenes[state.range(0)]);
    std::mt19937 rng(7);
    std::uniform_int_distribution<size_t> door(0, campus.doors.size() - 1), spot(0, campus.spots.size() - 1);
    std::vector<Vec3> out;
    // The median of single queries, timed one by one (a few long ones would pull a mean up).
    std::vector<double> us;
    int complete = 0;
    for (int i = 0; i < 1000; ++i) {
        Vec3 a = campus.doors[door(rng)], b = campus.spots[spot(rng)];
        auto t0 = std::chrono::steady_clock::now();
        complete += campus.graph->FindPath(a, b, out) == PathStatus::Complete;
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(us.begin(), us.end());
    for (auto _ : state) {
        auto status = campus.graph->FindPath(campus.doors[door(rng)], campus.spots[spot(rng)], out);
        benchmark::DoNotOptimize(status);
    }
    // Lengths against the floods from the doors, which follow shortest cell chains.
    double length = 0, shortest = 0;
    for (size_t d = 0; d < campus.doors.size(); d += 9) {
        FloodPath flood(campus.doors[d]);
        flood.Compute(campus.graph);
        for (size_t s = d % 13; s < campus.spots.size(); s += campus.spots.size() / 12 + 1) {
            auto ref = flood.Trace(campus.spots[s]);
            auto path = campus.graph->FindPath(campus.spots[s], campus.doors[d]);
            if (!ref.Ok() || !path.Ok()) continue;
            length += path.Length();
            shortest += ref.Length();
        }
    }
    state.counters["length_vs_flood"] = length / std::max(1e-9, shortest);
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[us.size() * 99 / 100];
    state.counters["complete_of_1000"] = complete;
    state.SetLabel(kScenes[state.range(0)]);
}
BENCHMARK(BM_SearchDoorToItem)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
