/*
 * Carries out the trial switches of a headless run through hooks around start, load, frames, game
 * days and the end. The constructor parses the kill target, and BeforeStart then sets the clock
 * and registers an observer on the store. That observer numbers the saves as they begin and
 * compares each number with the target, so saves made before it is registered do not count. Save
 * texts appear in the output only as hashes, which lets lines be matched without printing a save.
 * Results go to standard output, flushed line by line, so they survive a deliberate kill.
 */
#include "headless/Trials.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/store/KeyValueStore.h"
#include "foundation/Game.h"
#include "presentation/AudioManager.h"
#include "presentation/EffectManager.h"
#include "roles/RoleCensus.h"
#include "state/BuiltCampus.h"
#include "state/GameDataManager.h"
#include "time/TimeManager.h"

namespace {

using Ondo::Data::GameDataManager;

// Mixes in one byte at a time, XOR first and then multiply, wrapping modulo 2^64. Reading the
// bytes as unsigned char matters: a signed char above 127 would sign-extend and change the upper
// bits too.
uint64_t Fnv1a(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Zero-padded to 16 digits, so hashes line up and compare as plain text. A missing value gives
// "none", while a stored but empty text still gets a hash.
std::string Hash(const std::optional<std::string>& text) {
    return text ? fmt::format("{:016x}", Fnv1a(*text)) : std::string("none");
}

// The false argument turns parse exceptions off: broken JSON comes back as a discarded value. This
// tests syntax only, not whether the fields make a usable save. A missing text counts as
// unreadable.
bool Readable(const std::optional<std::string>& text) {
    return text && !nlohmann::json::parse(*text, nullptr, false).is_discarded();
}

[[noreturn]] void Kill(const char* where) {
    // std::endl flushes here because SIGKILL cannot be caught: no destructor runs and no buffer is
    // written afterwards.
    std::cout << "trial: killed " << where << std::endl;
    std::raise(SIGKILL);
    std::abort();
}

// "2026-12-24T10:00:00Z" or "@1766570400". The engine's clock counts nanoseconds in 64 bits, so a
// moment outside the years 1678..2262 is held at the nearest end (a device showing the year 9999).
std::chrono::system_clock::time_point ParseClock(const std::string& s) {
    int64_t seconds = 0;
    if (!s.empty() && s[0] == '@') {
        size_t used = 0;
        seconds = std::stoll(s.substr(1), &used);
        // stoll stops quietly at the first non-digit, so "@12x" would pass as 12. Here used is 2
        // while the text after "@" has 3 characters, and it is refused.
        if (used != s.size() - 1) throw std::invalid_argument("trailing characters");
    } else {
        std::tm tm{};
        const char* end = strptime(s.c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm);
        // strptime returns null on a mismatch, otherwise the first character it did not use.
        // Anything left after the Z is therefore an error as well.
        if (!end || *end) throw std::invalid_argument("not a time");
        // timegm reads the fields as UTC; mktime would shift them by the machine's own time zone.
        seconds = timegm(&tm);
    }
    using Duration = std::chrono::system_clock::duration;
    // With nanosecond ticks this is 9223372036 - 1 = 9223372035 seconds. The year 9999 lies near
    // 253402300799, which would overflow in the conversion below, so it is held at the limit
    // first.
    const int64_t limit =
        std::chrono::duration_cast<std::chrono::seconds>(Duration::max()).count() - 1;
    if (seconds > limit || seconds < -limit) {
        seconds = std::clamp<int64_t>(seconds, -limit, limit);
        std::cout << "trial: the clock holds no later (or earlier) moment than @" << seconds << std::endl;
    }
    return std::chrono::system_clock::time_point{std::chrono::duration_cast<Duration>(std::chrono::seconds{seconds})};
}

long PeakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux gives this figure in kilobytes. It is the highest value since the process began, so it
    // never falls, unlike RssKb.
    return u.ru_maxrss;
}

long RssKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    // The second field of statm counts resident pages. With 4096-byte pages each is 4 KB, so 2560
    // pages give 10240. If the file cannot be read, the result is 0.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

size_t CountNodes(const engine::Node& n) {
    // Starts at 1 for the node itself, so a root with two leaf children gives 3. The recursion
    // goes as deep as the tree.
    size_t c = 1;
    for (const auto& ch : n.Children()) c += CountNodes(*ch);
    return c;
}

}  // namespace

// The options are bound to the fields of o by reference, so o has to stay alive until the command
// line has been parsed.
void AddTrialOptions(CLI::App& app, TrialOptions& o) {
    const char* group = "Trials (test-only)";
    app.add_flag("--report-saves", o.reportSaves, "Report every save's start and commit, and what the store held")->group(group);
    app.add_option("--kill-in-save", o.killInSave, "K:E — SIGKILL inside the K-th save after entry E (-1: at its start)")->group(group);
    app.add_option("--kill-at-step", o.killAtStep, "SIGKILL after this many frames of play")->group(group);
    app.add_option("--clock", o.clock, "Set the wall clock: 2026-12-24T10:00:00Z or @unix-seconds")
        ->group(group)
        ->check([](const std::string& s) {
            // An empty string means "accepted" to CLI11. Catching std::exception covers both the
            // errors thrown by ParseClock and the out-of-range error of stoll.
            try {
                ParseClock(s);
                return std::string();
            } catch (const std::exception&) {
                return std::string("expected 2026-12-24T10:00:00Z or @unix-seconds");
            }
        });
    app.add_option("--clock-shift", o.clockShift, "Seconds added to the wall clock")->group(group);
    app.add_option("--utc-offset", o.utcOffset, "The time zone, in seconds east of UTC")->group(group);
    app.add_flag("--report-pools", o.reportPools, "Report pool sizes and memory every game day")->group(group);
    app.add_flag("--lvmax", o.lvMax, "Start from the campus fully built, every item at its top level")->group(group);
}

TrialRun::TrialRun(Game& game, const TrialOptions& options) : game_(game), options_(options) {
    // "3:-1" gives killSave_ 3 and killEntry_ -1. Without the option killSave_ stays -1, which no
    // save number matches, since counting starts at 1.
    if (!options_.killInSave.empty()) {
        const auto colon = options_.killInSave.find(':');
        if (colon == std::string::npos) throw std::invalid_argument("--kill-in-save wants K:E");
        killSave_ = std::stoi(options_.killInSave.substr(0, colon));
        killEntry_ = std::stoi(options_.killInSave.substr(colon + 1));
    }
}

void TrialRun::BeforeStart() {
    auto& engine = game_.Engine();
    auto& clock = engine.GetClock();
    if (!options_.clock.empty() || options_.clockShift != 0) {
        // A shift alone also sets the clock, starting from the system time; given together, the
        // shift is added to the chosen moment.
        auto now = options_.clock.empty() ? std::chrono::system_clock::now() : ParseClock(options_.clock);
        clock.SetNow(now + std::chrono::seconds{options_.clockShift});
    }
    if (options_.utcOffset) clock.SetUtcOffset(*options_.utcOffset);
    if (clock.IsFixed())
        std::cout << "trial: clock " << std::chrono::duration_cast<std::chrono::seconds>(clock.Now().time_since_epoch()).count()
                  << " utc-offset " << clock.UtcOffsetSeconds() << std::endl;

    auto& store = engine.GetStore();
    if (options_.reportSaves) {
        const auto main = store.Load(GameDataManager::kSaveKey);
        const auto backup = store.Load(GameDataManager::kBackupKey);
        // The remarks apply only to a main save that exists but does not parse. A store without a
        // main save prints "none" and no remark, whatever the backup holds.
        std::cout << "store: main " << Hash(main) << (main && !Readable(main) ? " unreadable" : "") << " backup "
                  << Hash(backup) << (main && !Readable(main) && Readable(backup) ? " (the backup serves)" : "")
                  << std::endl;
    }
    if (options_.reportSaves || killSave_ >= 0) {
        // Called on the store's writer thread for the hourly saves: each line goes out in one write.
        store.SetWriteObserver([this](engine::KeyValueStore::WritePhase phase, size_t entry, const auto& entries) {
            using P = engine::KeyValueStore::WritePhase;
            // Needs at least one entry in the write. Only the first entry's value is hashed, so
            // this identifies the save rather than everything written with it.
            const std::string hash = fmt::format("{:016x}", Fnv1a(entries.front().second));
            if (phase == P::Begin) {
                // The count rises before the comparison, so the first save seen is number 1. With
                // "2:0" the process dies at entry 0 of the second save; with "2:-1" it dies here,
                // after its begin line is out.
                ++saves_;
                if (options_.reportSaves) std::cout << fmt::format("save: begin {} {}\n", saves_, hash) << std::flush;
                if (saves_ == killSave_ && killEntry_ < 0) Kill("at the start of a save");
            } else if (phase == P::Entry) {
                if (saves_ == killSave_ && static_cast<int>(entry) == killEntry_) Kill("inside a save");
            } else if (phase == P::Committed) {
                if (options_.reportSaves) std::cout << fmt::format("save: committed {} {}\n", saves_, hash) << std::flush;
            } else if (options_.reportSaves) {
                std::cout << fmt::format("save: failed {}\n", saves_) << std::flush;
            }
        });
    }
}

void TrialRun::BeforeLoad() {
    if (options_.lvMax) Ondo::Data::BuildWholeCampus(true);
}

void TrialRun::AfterLoad() {
    // The time away is reported only under a trial clock, so an ordinary run prints no extra line.
    if (!game_.Engine().GetClock().IsFixed() || !TimeManager::HasInstance()) return;
    auto* tm = TimeManager::GetInstance();
    std::cout << "offline: away " << tm->GetOfflineTimeToInt(TimeManager::TimeType::Second) << " s, hour "
              << tm->GetCurrentHour() << ", minute " << tm->GetCurrentMinute() << std::endl;
}

void TrialRun::AfterStep(uint64_t frame) {
    // A negative value switches this off. Using >= rather than == means a frame number that skips
    // the exact value still triggers the kill.
    if (options_.killAtStep >= 0 && frame >= static_cast<uint64_t>(options_.killAtStep)) Kill("at a step");
}

void TrialRun::DayLine(int day) {
    if (!options_.reportPools) return;
    auto& engine = game_.Engine();
    size_t nodes = 0;
    for (const auto& scene : engine.Scenes())
        for (const auto& root : scene->Roots()) nodes += CountNodes(*root);
    if (engine.PersistentScene())
        for (const auto& root : engine.PersistentScene()->Roots()) nodes += CountNodes(*root);
    const auto c = RoleCensus::Take();
    size_t soundIdle = 0, soundBusy = 0, soundMade = 0, fxIdle = 0, fxBusy = 0;
    // Counts stay at 0 when a manager does not exist, so the line keeps the same shape on every
    // day and can be compared across a long run.
    if (AudioManager::HasInstance()) {
        auto* a = AudioManager::GetInstance();
        soundIdle = a->PoolCount();
        soundBusy = a->InUseCount();
        soundMade = a->SourceCount();
    }
    if (EffectManager::HasInstance()) {
        auto* e = EffectManager::GetInstance();
        fxIdle = e->PoolCount();
        fxBusy = e->ActiveCount();
    }
    std::cout << fmt::format(
                     "pools day {}: sounds {} idle {} busy ({} made), effects {} idle {} busy, routines {}, nodes {}, "
                     "roles {}, rss {} MB, peak {} MB",
                     day, soundIdle, soundBusy, soundMade, fxIdle, fxBusy, engine.Routines().Count(), nodes,
                     c.registered + c.applicants + c.staff, RssKb() / 1024, PeakRssKb() / 1024)
              << std::endl;
}

void TrialRun::AtEnd() {
    if (options_.reportSaves) {
        // Hashed the same way as the save lines, so the final content can be compared with what
        // was written earlier.
        const auto main = game_.Engine().GetStore().Load(GameDataManager::kSaveKey);
        std::cout << "store: at the end main " << Hash(main) << std::endl;
    }
}
