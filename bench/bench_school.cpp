// A school of hundreds: the second campus with everything built, staff hired and N students in their
// beds, run headless at the fixed 1/60 s for H game hours. Prints one "name value unit" line per figure.
//
//     bench_school [--students N] [--hours H] [--seed S] [--data-dir DIR] [--alloc-sites K] [--slow-frames K]
//
// --slow-frames K prints to stderr the K slowest measured frames: their game time, length and the
// CLOCK_MONOTONIC span they ran in, so that `perf record -k CLOCK_MONOTONIC` samples can be cut to them
// (`perf script --time START,END`).
// --alloc-sites K prints to stderr the K call stacks that allocate most often in the measured frames
// (as "binary+offset" lines for addr2line); the run is slower then.
// With --data-dir the built and filled save is kept there as "campus.db" (before the measured run), so
// that `campus --data-dir DIR` opens the same school.
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "roles/Role.h"
#include "foundation/Game.h"
#include "state/GameDataManager.h"
#include "time/TimeManager.h"
#include "support/Allocations.h"
#include "support/FilledSchool.h"
#include "world/GameManager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using FilledSchool::kDt;
using FilledSchool::kSecondsPerHour;

struct Options {
    int students = 300;
    double hours = 24;
    uint64_t seed = 7;
    std::string dataDir;
    int allocSites = 0;
    int slowFrames = 0;
};

constexpr Constant::MapID kCampus = Constant::MapID::ChuShi;

bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        char* end = nullptr;
        if (a == "--students" && v) o.students = static_cast<int>(std::strtol(v, &end, 10));
        else if (a == "--hours" && v) o.hours = std::strtod(v, &end);
        else if (a == "--seed" && v) o.seed = std::strtoull(v, &end, 10);
        else if (a == "--alloc-sites" && v) o.allocSites = static_cast<int>(std::strtol(v, &end, 10));
        else if (a == "--slow-frames" && v) o.slowFrames = static_cast<int>(std::strtol(v, &end, 10));
        else if (a == "--data-dir" && v) {
            o.dataDir = v;
            end = const_cast<char*>(v) + std::strlen(v);
        }
        else {
            std::fprintf(stderr, "usage: bench_school [--students N] [--hours H] [--seed S] [--data-dir DIR] "
                                 "[--alloc-sites K] [--slow-frames K]\n");
            return false;
        }
        if (!end || *end || o.students < 0 || o.hours <= 0 || o.allocSites < 0 || o.slowFrames < 0) {
            std::fprintf(stderr, "bench_school: bad value for %s: %s\n", a.c_str(), v);
            return false;
        }
        ++i;
    }
    return true;
}

// A fingerprint of the run's end state (money, every role's place and target), to tell whether a change
// kept the same seeded run.
uint64_t StateDigest() {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    const float money = Ondo::Data::GameDataManager::instance().GetMoney();
    mix(&money, sizeof money);
    if (GameManager* gm = GameManager::GetInstance())
        for (auto& [id, list] : gm->RoleDic)
            for (auto* r : list) {
                if (r->IsDestroyed()) continue;
                const engine::Vec3 p = r->GetNode()->Position();
                mix(&p, sizeof p);
                mix(&r->TargetUid, sizeof r->TargetUid);
            }
    return h;
}

// Processor time of this thread: on a shared machine it tells the cost of a frame better than the wall.
double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void Line(const char* name, double value, const char* unit) { std::printf("%s %.6g %s\n", name, value, unit); }

double MonotonicSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A measured frame: how long it took, which frame of the run it was, when it started and the game's
// clock after it.
struct FrameRecord {
    double seconds;
    size_t frame;
    double start;
    int hour, minute;
};

void PrintSlowFrames(std::vector<FrameRecord> records, int count) {
    count = std::min<int>(count, static_cast<int>(records.size()));
    std::partial_sort(records.begin(), records.begin() + count, records.end(),
                      [](const FrameRecord& a, const FrameRecord& b) { return a.seconds > b.seconds; });
    for (int k = 0; k < count; ++k) {
        const FrameRecord& r = records[k];
        std::fprintf(stderr, "slow_frame %.3f ms frame %zu game %02d:%02d mono %.6f,%.6f\n", r.seconds * 1e3,
                     r.frame, r.hour, r.minute, r.start, r.start + r.seconds);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!ParseArgs(argc, argv, opt)) return 3;
    engine::Log::SetConsoleEnabled(false);
    const fs::path dir = fs::temp_directory_path() / ("campus-bench-school-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path db = dir / "save.db";

    const int beds = FilledSchool::BuildAndFill(db, opt.seed, kCampus, opt.students);
    if (beds < 0) {
        std::fprintf(stderr, "bench_school: the built campus did not load\n");
        return 1;
    }
    if (beds < opt.students)
        std::fprintf(stderr, "bench_school: only %d beds for %d students\n", beds, opt.students);
    if (!opt.dataDir.empty()) {
        std::error_code ec;
        fs::create_directories(opt.dataDir, ec);
        fs::copy_file(db, fs::path(opt.dataDir) / "campus.db", fs::copy_options::overwrite_existing, ec);
        if (ec) std::fprintf(stderr, "bench_school: cannot keep the save in %s: %s\n", opt.dataDir.c_str(),
                             ec.message().c_str());
    }

    auto game = FilledSchool::NewGame(db, opt.seed, kCampus);
    auto& e = game->Engine();
    const auto loadStart = Clock::now();
    if (!FilledSchool::Load(e)) {
        std::fprintf(stderr, "bench_school: the filled campus did not load\n");
        return 1;
    }
    const double loadWall = std::chrono::duration<double>(Clock::now() - loadStart).count();
    const int studentsAtStart = FilledSchool::CountRoles(true);

    // The first game hour warms up (students leave their beds, pools fill); it is not counted.
    const size_t warmFrames = static_cast<size_t>(kSecondsPerHour / kDt);
    const size_t total = static_cast<size_t>(opt.hours * kSecondsPerHour / kDt);
    std::vector<double> frames;
    std::vector<size_t> allocs;
    std::vector<FrameRecord> records;
    // Avoidance: walkers solved and bodies in its snapshot, summed over the measured frames.
    size_t solved = 0, bodies = 0;
    double listSum = 0;
    size_t listSamples = 0;
    // Sampled with the frame lists: roles whose update ran in the frame, and walkers asleep on their walk.
    double updatedStudents = 0, updatedStaff = 0, walkWatches = 0;
    frames.reserve(total);
    allocs.reserve(total);
    if (opt.slowFrames > 0) records.reserve(total);
    double wall = 0;
    const double cpuStart = ThreadSeconds();
    for (size_t i = 0; i < total; ++i) {
        const size_t a0 = bench::Allocations();
        const double m0 = opt.slowFrames > 0 ? MonotonicSeconds() : 0;
        const auto t0 = Clock::now();
        e.Step(kDt);
        const double dt = std::chrono::duration<double>(Clock::now() - t0).count();
        const size_t a1 = bench::Allocations();
        wall += dt;
        if (i < warmFrames && total > 2 * warmFrames) continue;
        if (opt.allocSites > 0 && frames.empty()) bench::RecordAllocationSites(true);
        const engine::nav::AvoidanceSystem& avoidance = e.GetNav().Avoidance();
        if (avoidance.SnapshotFrame() == e.GetTime().frameCount) {
            solved += avoidance.SolvedThisFrame();
            bodies += avoidance.SnapshotSize();
        }
        frames.push_back(dt);
        if (opt.slowFrames > 0) {
            const TimeManager* clock = TimeManager::GetInstance();
            records.push_back({dt, i, m0, clock ? clock->Hour() : -1, clock ? clock->GetCurrentMinute() : -1});
        }
        allocs.push_back(a1 - a0);
        if (i % 60 == 0) {
            listSum += static_cast<double>(e.FrameListSize());
            ++listSamples;
            const uint64_t frame = e.GetTime().frameCount;
            for (auto& [id, list] : GameManager::GetInstance()->RoleDic)
                for (auto* r : list) {
                    auto* role = dynamic_cast<Objects::Roles::Role*>(r);
                    if (!role || role->IsDestroyed()) continue;
                    walkWatches += role->IsWalkSleeping();
                    if (role->LastUpdateFrame() == frame) (role->IsStudent() ? updatedStudents : updatedStaff) += 1;
                }
        }
    }
    const double cpu = ThreadSeconds() - cpuStart;
    bench::RecordAllocationSites(false);
    if (opt.allocSites > 0) bench::PrintAllocationSites(stderr, opt.allocSites);
    if (opt.slowFrames > 0) PrintSlowFrames(std::move(records), opt.slowFrames);
    const int studentsAtEnd = FilledSchool::CountRoles(true);
    const int rolesAtEnd = FilledSchool::CountRoles(false);
    const uint64_t digest = StateDigest();

    double sum = 0;
    for (double f : frames) sum += f;
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    auto pct = [&](double q) { return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * sorted.size()))]; };
    size_t allocSum = 0, allocFrames = 0;
    for (size_t a : allocs) {
        allocSum += a;
        allocFrames += a != 0;
    }
    std::vector<size_t> allocSorted = allocs;
    std::sort(allocSorted.begin(), allocSorted.end());
    size_t over4 = 0;
    for (double f : frames) over4 += f > 0.004;
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);

    const double meanFrame = sum / frames.size();
    Line("students_asked", opt.students, "students");
    Line("beds", beds, "beds");
    Line("students_start", studentsAtStart, "students");
    Line("students_end", studentsAtEnd, "students");
    Line("roles_end", rolesAtEnd, "roles");
    Line("game_hours", opt.hours, "h");
    Line("load", loadWall * 1e3, "ms");
    Line("speed", total * static_cast<double>(kDt) / wall, "x_real_time");
    Line("speed_cpu", total * static_cast<double>(kDt) / cpu, "x_real_time");
    Line("frame_mean", meanFrame * 1e3, "ms");
    Line("frame_median", pct(0.5) * 1e3, "ms");
    Line("frame_p99", pct(0.99) * 1e3, "ms");
    Line("frame_max", sorted.back() * 1e3, "ms");
    Line("frames_over_4ms", static_cast<double>(over4), "frames");
    Line("us_per_student", studentsAtStart > 0 ? meanFrame * 1e6 / studentsAtStart : 0, "us");
    Line("avoid_solved_per_frame", static_cast<double>(solved) / frames.size(), "walkers");
    Line("avoid_bodies_per_frame", static_cast<double>(bodies) / frames.size(), "bodies");
    Line("allocs_per_frame", static_cast<double>(allocSum) / allocs.size(), "allocs");
    Line("allocs_per_frame_median", static_cast<double>(allocSorted[allocSorted.size() / 2]), "allocs");
    Line("frames_with_allocs", 100.0 * allocFrames / allocs.size(), "%");
    Line("frame_components", listSamples ? listSum / listSamples : 0, "components");
    Line("students_updated_per_frame", listSamples ? updatedStudents / listSamples : 0, "roles");
    Line("staff_updated_per_frame", listSamples ? updatedStaff / listSamples : 0, "roles");
    Line("walk_watches_per_frame", listSamples ? walkWatches / listSamples : 0, "roles");
    Line("peak_rss", ru.ru_maxrss / 1024.0, "MiB");
    std::printf("state_digest %016llx hex\n", static_cast<unsigned long long>(digest));

    game.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
