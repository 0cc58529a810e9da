// Frame cost of a fully built first campus with every bed taken: the campus is built in the save, a
// first headless game reads the bed points and writes one registered student per bed into the save,
// and a second game on the same save recreates them at start-up. The measured run then steps the
// engine at the fixed 1/60 s for a few game hours and reports the per-frame logic time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/GameConfigManager.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "foundation/Game.h"
#include "state/GameDataManager.h"
#include "support/FilledSchool.h"

namespace {

namespace fs = std::filesystem;
using Constant::RoleID;
using Ondo::Data::GameDataManager;

using FilledSchool::CountRoles;
using FilledSchool::kDt;
using FilledSchool::kSecondsPerHour;
constexpr double kHours = 24;  // a whole day, so every schedule and staff shift is in it

void BM_StressCampus(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    const fs::path dir = fs::temp_directory_path() / ("campus-bench-campus-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path db = dir / "save.db";

    // First game: build, read the beds, write one student per bed.
    const int beds = FilledSchool::BuildAndFill(db, 7, std::nullopt);
    if (beds < 0) {
        state.SkipWithError("first campus did not load");
        return;
    }

    auto game = FilledSchool::NewGame(db, 7);
    auto& e = game->Engine();
    const auto loadStart = std::chrono::steady_clock::now();
    if (!FilledSchool::Load(e)) {
        state.SkipWithError("stress campus did not load");
        return;
    }
    const double loadWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStart).count();
    const int studentsAtStart = CountRoles(true);

    std::vector<double> frames;
    frames.reserve(static_cast<size_t>(kHours * kSecondsPerHour / kDt) + 16);
    int peakRoles = 0;
    const double end = e.GetTime().time + kHours * kSecondsPerHour;
    for (auto _ : state) {
        const auto runStart = std::chrono::steady_clock::now();
        while (e.GetTime().time < end) {
            const auto t0 = std::chrono::steady_clock::now();
            e.Step(kDt);
            const auto t1 = std::chrono::steady_clock::now();
            frames.push_back(std::chrono::duration<double>(t1 - t0).count());
            if (frames.size() % 600 == 0) peakRoles = std::max(peakRoles, CountRoles(false));
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart).count());
    }
    const int rolesAtEnd = CountRoles(false);
    const int studentsAtEnd = CountRoles(true);
    peakRoles = std::max(peakRoles, rolesAtEnd);

    double total = 0;
    for (double f : frames) total += f;
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    auto pct = [&](double q) { return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * sorted.size()))]; };
    const double median = pct(0.5), p99 = pct(0.99), worst = sorted.back();
    const double simulated = frames.size() * static_cast<double>(kDt);
    const double speed = simulated / total;
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    const double peakMiB = ru.ru_maxrss / 1024.0;

    std::printf("\n--- stress campus (QingBei, every building/room/bed built, staff hired) ---\n");
    std::printf("beds for students          %d\n", beds);
    std::printf("registered students        %d at start, %d at end\n", studentsAtStart, studentsAtEnd);
    std::printf("roles                      %d at end, %d peak (sampled every 600 frames)\n", rolesAtEnd,
                peakRoles);
    std::printf("load of the stress game    %.2f s wall\n", loadWall);
    std::printf("frames                     %zu at dt 1/60 s (%.1f game hours, timeScale 1)\n", frames.size(),
                kHours);
    std::printf("frame median               %.3f ms\n", median * 1e3);
    std::printf("frame p99                  %.3f ms  (goal <= 2 ms)\n", p99 * 1e3);
    std::printf("frame worst                %.3f ms\n", worst * 1e3);
    std::printf("simulated / wall           %.0fx real time (goal >= 1000x)\n", speed);
    std::printf("peak RSS                   %.1f MiB\n\n", peakMiB);

    state.counters["beds"] = beds;
    state.counters["students"] = studentsAtEnd;
    state.counters["roles"] = rolesAtEnd;
    state.counters["median_ms"] = median * 1e3;
    state.counters["p99_ms"] = p99 * 1e3;
    state.counters["speed_x"] = speed;
    state.counters["peak_MiB"] = peakMiB;

    game.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace

BENCHMARK(BM_StressCampus)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
