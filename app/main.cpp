// The campus program: the desktop game by default, the headless runner with --headless.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <iostream>

#include "engine/core/ContentError.h"
#include "config/ContentValidator.h"
#include "engine/store/Database.h"
#include "foundation/Game.h"
#include "QuitSignal.h"
#include "Platform.h"
#include "headless/Runner.h"
#ifdef CAMPUS_DESKTOP
#include "desktop/Desktop.h"
#endif

namespace {

// Exit codes let scripts tell causes apart: 2 for broken content, 3 for a bad command line. Other
// failures handled in main return 1.
constexpr int kExitContent = 2;
constexpr int kExitUsage = 3;
// These bounds are repeated by hand in the range texts given to FiniteIn, such as "from 0 to
// 1000000". Change both together, or the message will state the wrong range.
constexpr double kMaxHours = 1e6;
constexpr double kMinSpeed = 0.1;
constexpr double kMaxSpeed = 100;

// Checks that answer a short message (CLI11's own ranges print a double's bounds in full, and let a
// NaN through).
CLI::Validator FiniteIn(double lo, double hi, const std::string& range) {
    // The lambda captures by copy because CLI11 runs it during parsing, long after this function
    // has returned.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            double v = 0;
            const char* end = text.data() + text.size();
            auto [ptr, ec] = std::from_chars(text.data(), end, v);
            // The whole text must be used: "12x" stops at the x, so ptr is not end. NaN needs its
            // own test because v < lo and v > hi are both false for it.
            if (ec != std::errc{} || ptr != end || !std::isfinite(v) || v < lo || v > hi)
                return "must be a number " + range + ", found '" + text + "'";
            return {};
        },
        "NUMBER " + range);
}

CLI::Validator NonEmpty(const std::string& what) {
    // Later code takes an empty string to mean that the option was not given. Without this check,
    // --data-dir "" would quietly fall back to the default folder.
    return CLI::Validator(
        [=](std::string& text) -> std::string { return text.empty() ? "needs " + what : std::string(); },
        "");
}

// Seeds are whole numbers from 0 to 2^64 - 1; no sign, nothing past the end.
CLI::Validator SeedNumber() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            uint64_t v = 0;
            const char* end = text.data() + text.size();
            auto [ptr, ec] = std::from_chars(text.data(), end, v);
            // from_chars accepts no minus sign for an unsigned type and sets ec on overflow, so
            // both "-1" and 18446744073709551616 are refused instead of wrapping round.
            if (ec != std::errc{} || ptr != end || text.empty())
                return "must be a whole number from 0 to 18446744073709551615, found '" + text + "'";
            return {};
        },
        "SEED");
}

std::filesystem::path DefaultDataDir() {
    // A variable that is set but empty counts as unset. XDG_DATA_HOME=/data gives /data/campus;
    // with only HOME=/home/u the result is /home/u/.local/share/campus.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "campus";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "campus";
    return std::filesystem::current_path() / "campus-data";
}

// The folder and the build list every run starts from; named when absent (the loader would only
// report that no scene has build index 0).
std::optional<std::string> MissingAssets(const std::filesystem::path& root) {
    // The error_code overloads do not throw, so a path that cannot be examined is reported as
    // missing too. The returned text is a phrase that main completes with " is missing".
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) return "the assets folder " + root.string();
    const auto build = root / "scenes" / "build.json";
    if (!std::filesystem::is_regular_file(build, ec)) return build.string();
    return std::nullopt;
}

}  // namespace

// Works in stages: parse, turn the texts into options, refuse combinations that cannot work, check
// the assets, then validate, open the window or run headless. Each refusal returns before a game
// is created, so a mistyped command leaves the store alone.
int main(int argc, char** argv) {
    CLI::App app{"Campus: an idle campus-management game."};
    bool headless = false;
    RunnerOptions opts;
    // Options that are optional or need converting are read into plain strings first and moved
    // into opts after parsing, where empty means not given.
    std::string dataDir, assets, dump;
    bool validate = false;
    app.add_flag("--headless", headless, "Run without a window, as fast as the machine allows");
    app.add_flag("--validate", validate, "Check the tables, the initial save and the campus scenes, then exit");
    app.add_option("--hours", opts.hours, "Game hours to run after loading (headless, or before a screenshot)")
        ->check(FiniteIn(0, kMaxHours, "from 0 to 1000000"));
    app.add_option("--seed", opts.seed, "Seed of the game's random numbers")->check(SeedNumber());
    app.add_option("--data-dir", dataDir, "Folder of the save and settings (default $XDG_DATA_HOME/campus)")
        ->check(NonEmpty("a folder"));
    app.add_option("--dump-state", dump, "Write the live state as JSON to this file at the end (headless)")
        ->check(NonEmpty("a file name"));
    // Far slower and loading never ends; far faster and a frame skips whole game hours.
    app.add_option("--speed", opts.speed, "Time scale of the game")->check(FiniteIn(kMinSpeed, kMaxSpeed, "from 0.1 to 100"));
    app.add_option("--assets", assets, "Folder of the game's assets (default: found beside the program)")
        ->check(NonEmpty("a folder"));
    std::string actionsFile;
    app.add_option("--actions", actionsFile,
                   "Run the player actions of this JSON file at their game hours (headless); one line per entry")
        ->check(NonEmpty("a file name"));
    std::string autoplay, report;
    app.add_option("--autoplay", autoplay, "Let an automatic player play through the player actions (in the window as a demo)")
        ->check(CLI::IsMember({"greedy", "missions", "idle"}));
    std::string playPlan;
    app.add_option("--play-plan", playPlan,
                   "Play and time away on the wall clock, such as \"2h on, 10h off\" (headless): the game is closed "
                   "and opened again; --hours counts the game hours played")
        ->check(NonEmpty("a plan"));
    app.add_option("--ads", opts.ads, "Adverts for the automatic player: watch or never")
        ->check(CLI::IsMember({"watch", "never"}));
    app.add_option("--tutorial", opts.tutorial, "The tutorial on a new save: play (headless: pressed by the tutorial player) or skip")
        ->check(CLI::IsMember({"play", "skip"}));
    app.add_option("--report", report, "With --autoplay: write the balance report (.html page, else JSON)");
    std::string screenshot;
    // Zero stands for "no benchmark". The check starts at 1 and applies only to text the user
    // typed, so a given value cannot be mistaken for the default.
    int benchFrames = 0;
    app.add_option("--screenshot", screenshot, "Run --hours game hours fast, draw one frame to this PNG, exit")
        ->check(NonEmpty("a file name"));
    app.add_option("--bench-frames", benchFrames, "Draw this many frames, print the median and 99th-percentile frame time")
        ->check(FiniteIn(1, 10000000, "from 1 to 10000000"));
    bool built = false;
    int crowd = 0;
    app.add_flag("--built", built, "Build everything on the campus first, on a save kept in memory (window only)");
    app.add_option("--crowd", crowd, "Add this many walking figures to the drawing, for measuring (window only)")
        ->check(FiniteIn(0, 100000, "from 0 to 100000"));
    // Zero means not given for both zoom and campus, as their checks refuse it from the command
    // line.
    float zoom = 0;
    int campus = 0;
    app.add_option("--campus", campus, "With --built: the campus to build and show (1 or 2)")->check(CLI::Range(1, 2));
    app.add_option("--zoom", zoom, "Start with this view size (half the view height in metres, window only)")
        ->check(FiniteIn(0.01, 100000, "from 0.01 to 100000"));
    // These two have no check of their own here; CheckPlatformOptions judges them after parsing,
    // together with the other platform options.
    std::string adSim, analyticsUrl;
    app.add_option("--ad-sim", adSim, "Simulated adverts: watch, cancel, fail or none (kept as setting AdSimMode)");
    app.add_option("--analytics-url", analyticsUrl,
                   "Analytics server address, https (http only to this machine); \"\" switches reports off "
                   "(kept as setting AnalyticsBaseUrl)");
    app.add_option("--analytics-ca", opts.platform.caFile, "Certificate authorities to trust for the analytics server");
    app.add_flag("--debug", opts.platform.debug, "Show the HUD's debug button, which opens the developer panel (window only)");
    AddTrialOptions(app, opts.trial);
    std::string popup, window;
    app.add_option("--popup", popup,
                   "Open this popup (\"Setting\", \"ZhaoMuYuanGong\", ...) once loaded (window only); with "
                   "--screenshot, several names joined by \",\" make one picture each (FILE-NAME.png) after FILE.png "
                   "with every popup shut; \"-\" alone: only that one (with --bench-frames: measure with every popup shut)");
    app.add_option("--window", window, "Window size as WxH (default 1280x720)");
    app.set_version_flag("--version", CAMPUS_VERSION);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "campus: " << e.what() << " (see campus --help)\n";
        return kExitUsage;
    }

    // Asks whether the option was given instead of whether its text is empty, because an empty
    // analytics address is a real choice that switches reports off. An option left out leaves the
    // platform field as it was.
    if (app.count("--ad-sim")) opts.platform.adSim = adSim;
    if (app.count("--analytics-url")) opts.platform.analyticsUrl = analyticsUrl;
    // An empty answer means the options are acceptable; any other text is the reason to show.
    if (std::string why = CheckPlatformOptions(opts.platform); !why.empty()) {
        std::cerr << "campus: " << why << "\n";
        return kExitUsage;
    }
    opts.dataDir = dataDir.empty() ? DefaultDataDir() : std::filesystem::path(dataDir);
    opts.assetsRoot = assets.empty() ? Game::FindAssets(argv[0]) : std::filesystem::path(assets);
    if (!dump.empty()) opts.dumpState = dump;
    if (!autoplay.empty()) opts.autoplay = autoplay;
    if (!report.empty()) {
        if (autoplay.empty()) {
            std::cerr << "campus: --report describes an automatic run; add --autoplay\n";
            return kExitUsage;
        }
        opts.report = report;
    }
    if (!playPlan.empty()) {
        std::string why;
        // A plan that cannot be read leaves the optional empty and puts the reason in why.
        opts.playPlan = AutoPlay::ParsePlayPlan(playPlan, &why);
        if (!opts.playPlan) {
            std::cerr << "campus: --play-plan: " << why << "\n";
            return kExitUsage;
        }
    }
    // The body is compiled only into the desktop build. Elsewhere the run is made headless further
    // down even without the flag, so these options are acceptable there.
    if ((opts.report || opts.playPlan) && !headless) {
#ifdef CAMPUS_DESKTOP
        std::cerr << "campus: --report and --play-plan run headless; add --headless\n";
        return kExitUsage;
#endif
    }
    if (!actionsFile.empty()) {
#ifdef CAMPUS_DESKTOP
        // Refused rather than ignored, since the desktop options filled in below have no place for
        // an action list.
        if (!headless) {
            std::cerr << "campus: --actions runs headless; add --headless\n";
            return kExitUsage;
        }
#endif
        // Read before the assets are looked at, so a bad action file returns 3 even when the
        // assets folder is missing as well.
        try {
            opts.actions = Actions::ReadActionFile(actionsFile);
        } catch (const Actions::ActionFileError& e) {
            std::cerr << "campus: bad action file: " << e.what() << "\n";
            return kExitUsage;
        }
    }
    if (auto missing = MissingAssets(opts.assetsRoot)) {
        std::cerr << "campus: broken content: " << *missing << " is missing\n";
        return kExitContent;
    }
    // Comes before the choice between window and headless, so it behaves the same in both builds
    // and ends without starting a run. The first content error stops it with exit code 2, after
    // the heading may already have been printed.
    if (validate) {
        try {
            GameOptions go;
            go.assetsRoot = opts.assetsRoot;  // an in-memory store: the player's save is never touched
            Game game(go);
            std::cout << "content in " << opts.assetsRoot.string() << ":\n";
            for (const auto& line : Ondo::Data::ValidateContent()) std::cout << "  ok: " << line << "\n";
            return 0;
        } catch (const engine::ContentError& e) {
            std::cerr << "campus: broken content: " << e.what() << "\n";
            return kExitContent;
        }
    }
    // Has to come before headless is forced to true below; after that point, a run the user asked
    // to be headless could not be told from one that merely lacks a window.
    if (headless && (!screenshot.empty() || benchFrames > 0)) {
        std::cerr << "campus: --screenshot and --bench-frames draw in a window; leave out --headless\n";
        return kExitUsage;
    }
#ifndef CAMPUS_DESKTOP
    // Returns 1 and not the usage code: the command is valid, but this build cannot draw.
    if (!screenshot.empty() || benchFrames > 0) {
        std::cerr << "campus: this build has no desktop front end (SDL2 or ImGui missing)\n";
        return 1;
    }
    // Printed only when the user did not ask for headless, as the run then differs from what the
    // command suggests.
    if (!headless) std::cerr << "campus: this build has no desktop front end; running headless\n";
    headless = true;
#endif

    // Installed once for both kinds of run, and only after the early exits above.
    InstallQuitSignals();
    try {
#ifdef CAMPUS_DESKTOP
        if (!headless) {
            DesktopOptions d;
            d.assetsRoot = opts.assetsRoot;
            d.dataDir = opts.dataDir;
            d.seed = opts.seed;
            d.speed = opts.speed;
            d.hours = opts.hours;
            if (!screenshot.empty()) d.screenshot = screenshot;
            d.benchFrames = benchFrames;
            d.builtCampus = built;
            d.crowd = crowd;
            d.zoom = zoom;
            d.campus = campus;
            d.platform = opts.platform;
            d.popup = popup;
            // The check on --tutorial admits only "play" and "skip", so anything other than "play"
            // here is "skip".
            d.tutorial = opts.tutorial == "play";
            d.autoplay = autoplay;
            d.ads = opts.ads;
            if (!window.empty()) {
                int w = 0, h = 0;
                char x = 0;
                std::istringstream in(window);
                // "1280x720" reads as 1280, 'x', 720, and reading the last number reaches the end
                // of the text. With "720x1280px" the letters remain, eof is not set and the size
                // is refused. Both sides must lie from 200 to 8192.
                if (!(in >> w >> x >> h) || x != 'x' || w < 200 || h < 200 || w > 8192 || h > 8192 || !in.eof()) {
                    std::cerr << "campus: --window wants WxH, for example 720x1280\n";
                    return kExitUsage;
                }
                d.width = w;
                d.height = h;
            }
            return RunDesktop(d);
        }
#endif
        // Reached with --headless, or in every run of a build without the desktop. Content errors
        // thrown by either runner arrive in the handlers below, so they return the same code as
        // the assets check.
        return RunHeadless(opts);
    } catch (const engine::ContentError& e) {
        std::cerr << "campus: broken content: " << e.what() << "\n";
        return kExitContent;
    } catch (const engine::StoreError& e) {
        // A store that cannot be opened is a problem of the machine or the data folder, so it
        // returns 1, apart from the content and usage codes.
        std::cerr << "campus: cannot open the data store: " << e.what() << "\n";
        return 1;
    } catch (const std::filesystem::filesystem_error& e) {
        std::cerr << "campus: " << e.what() << "\n";
        return 1;
    }
}
