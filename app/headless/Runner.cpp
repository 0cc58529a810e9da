/*
 * Plays the game without a window: RunHeadless loads the campus, steps the engine until the wanted
 * game hours are played or a quit is requested, then prints a summary. After each step it lets the
 * tutorial player, the scheduled actions and the auto-player act, in that order. A play plan
 * splits the run into sessions, each with its own Game on the same database file. Play is measured
 * in game seconds summed over the sessions, while the plan's clock counts unscaled seconds and the
 * time away. The Dump functions turn the managers' global state into JSON once the run has ended.
 */
#include "headless/Runner.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "QuitSignal.h"
#include "autoplay/AutoPlayer.h"
#include "autoplay/BalanceReport.h"
#include "guide/GuideManager.h"
#include "guide/TutorialPlayer.h"
#include "cards/CardSystem.h"
#include "config/ContentValidator.h"
#include "config/GameConfigManager.h"
#include "specialevents/SpecialEventManager.h"
#include "tasks/TaskManager.h"
#include "config/GameConfigManager.h"
#include "engine/core/Log.h"
#include "foundation/EventManager.h"
#include "foundation/Game.h"
#include "foundation/Global.h"
#include "roles/RoleCensus.h"
#include "roles/Spawner.h"
#include "startup/LoadCtrl.h"
#include "startup/Quit.h"
#include "state/GameDataManager.h"
#include "state/SaveData.h"
#include "time/OfflineIncome.h"
#include "time/TimeManager.h"
#include "progression/MapActions.h"

namespace {

using Ondo::Data::GameDataManager;

constexpr float kFixedDt = 1.f / 60.f;
// The loading sequence takes a few seconds of game time; far longer means a manager never got ready.
constexpr double kLoadBudgetSeconds = 300;
// One game hour is 60 game minutes of 0.5 s each.
constexpr double kSecondsPerHour = 30.0;
// 24 * 30 = 720 game seconds, the spacing of the day lines.
constexpr double kSecondsPerDay = 24 * kSecondsPerHour;

// Filled by the event handlers and the main loop. It lives outside any Game, so the counts carry
// on when a play plan closes one and opens the next.
struct Tally {
    int registrations = 0;
    int graduations = 0;
    int dropOuts = 0;
    // RunHeadless overwrites this with the starting money before the first comparison; left at 0
    // it would win against every positive balance.
    float lowestMoney = 0;
};

int Graduates() {
    return std::max(0, GameDataManager::instance().GetMapData().graduationNum);
}

// An hour below zero is shown as 00; hour 7 and minute 5 give "07:05".
std::string Clock() {
    auto* tm = TimeManager::GetInstance();
    return fmt::format("{:02}:{:02}", std::max(0, tm->GetCurrentHour()), tm->GetCurrentMinute());
}

std::string DayLine(int day) {
    auto& data = GameDataManager::instance();
    const auto c = RoleCensus::Take();
    return fmt::format("day {}  {}  money {:.0f}  diamonds {}  students {}/{}  graduates {}  staff {}", day,
                       Clock(), data.GetMoney(), data.GetDiamond(), c.registered, c.beds, Graduates(),
                       c.staffOnDuty);
}

// The owned cards in table order, with level, shards and the shards the level needs.
nlohmann::json DumpCards() {
    // The config table is walked, not the save, which gives a stable order; a saved card whose id
    // has no row in the table is left out.
    auto& saved = GameDataManager::instance().GetData().CardSaveDic;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& row : Ondo::Data::GameConfigManager::instance().m_cardConfig) {
        auto it = saved.find(row.id);
        if (it == saved.end()) continue;
        list.push_back({{"id", row.id},
                        {"name", row.name},
                        {"rarity", row.type},
                        {"level", it->second.curLv},
                        {"shards", it->second.curChip},
                        {"shardsToNextLevel", CardSystem::GetCurLvTotalChip(it->second.curLv, row.chipFactor)}});
    }
    return list;
}

nlohmann::json DumpBoxes() {
    // Comes before the lookups below, which use operator[] and so, on a standard map, would insert
    // a default entry for an absent id. DumpState calls this function before it serialises the
    // save, so whatever is added here shows there too.
    CardSystem::EnsureBoxRecords();
    auto& boxes = GameDataManager::instance().GetData().CardBoxSaveDic;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& row : Ondo::Data::GameConfigManager::instance().m_cardBoxConfig) {
        const auto& b = boxes[row.id];
        nlohmann::json j = {{"id", row.id},
                            {"name", row.name},
                            {"curAdCount", b.curAdCount},
                            {"curTimer", b.curTimer},
                            {"curTimerIndex", b.curTimerIndex}};
        // Only the free box's entry carries this key, so a reader of the dump has to expect it to
        // be absent from the others.
        if (row.id == CardSystem::FREE_BOX_ID) j["countdown"] = CardSystem::FreeBoxCanGet(true);
        list.push_back(j);
    }
    return list;
}

// The open missions of the current campus with their progress.
nlohmann::json DumpTasks() {
    auto j = nlohmann::json::array();
    auto& tasks = Managers::TaskManager::instance();
    const auto& rows = Ondo::Data::GameConfigManager::instance().TaskConfig();
    for (auto* record : tasks.GetOpenTasks()) {
        const auto* task = tasks.GetTask(record->id);
        // A mission without a config row is still listed, with an empty text and an award of 0.
        const auto* row = rows.Get(record->id);
        j.push_back({{"id", record->id},
                     {"type", static_cast<int>(task->type)},
                     {"des", row ? row->des : ""},
                     {"value", record->value},
                     {"target", task->targetValue},
                     {"awardType", row ? row->awardType : 0},
                     {"awardValue", row ? row->awardValue : 0.f}});
    }
    return j;
}

// The tutorial: the guide to run next (as saved), the current step and whether a guide runs.
nlohmann::json DumpGuide() {
    nlohmann::json j;
    j["guideStepId"] = GameDataManager::instance().GetGuideStepId();
    j["IsRunning"] = GuideManager::IsRunning();
    j["IsStart"] = GuideManager::IsStart();
    // HasInstance is asked first, so the step is looked up only on a manager that exists. Without
    // a current step both fields below become JSON null instead of disappearing.
    const Guide::GuideBase* step = GuideManager::HasInstance() ? GuideManager::GetInstance()->CurrentStep() : nullptr;
    j["stepIndex"] = step ? nlohmann::json(GuideManager::GetInstance()->_stepIdx) : nlohmann::json();
    j["stepKind"] = step ? nlohmann::json(step->KindName()) : nlohmann::json();
    return j;
}

// The running special event and the ones that ended, with their outcome.
nlohmann::json DumpSpecialEvents() {
    auto& se = SpecialEventManager::instance();
    // Both tables are indexed by the numeric value of an enum, so their order and length must
    // follow it: state 2 prints "Running". The second one names the step of the running event as
    // well as the outcome of an ended one.
    static const char* const states[] = {"Idle", "PrePare", "Running", "Wait"};
    static const char* const steps[] = {"Normal", "Success", "Fail"};
    nlohmann::json j;
    j["state"] = states[static_cast<int>(se.State)];
    // The key is left out while the state is Idle, even if _curSpecial still points at an event.
    if (se._curSpecial && se.State != Managers::Data::SpecialEventRunState::Idle)
        j["running"] = {{"id", se._curSpecial->id},
                        {"type", static_cast<int>(se._curSpecial->type)},
                        {"step", steps[static_cast<int>(se._curStep)]},
                        {"seconds", se._timer}};
    auto ended = nlohmann::json::array();
    for (const auto& r : se.History())
        ended.push_back({{"id", r.id},
                         {"type", static_cast<int>(r.type)},
                         {"outcome", steps[static_cast<int>(r.step)]},
                         {"advert", r.isAd},
                         {"awardType", static_cast<int>(r.award.type)},
                         {"awardValue", r.award.value}});
    j["ended"] = ended;
    auto buffs = nlohmann::json::array();
    for (auto t : se._goodBuffTyps) buffs.push_back(static_cast<int>(t));
    j["buffs"] = buffs;
    return j;
}

// What the offline popup offered at the start, with the clamps of the offer.
nlohmann::json DumpOffline() {
    const auto& income = Managers::OfflineIncome::instance();
    const auto& due = income.Offered();
    return {{"awaySeconds", due.seconds}, {"paidSeconds", due.paidSeconds}, {"cap", due.capSeconds},
            {"offer", income.Income()}, {"due", income.IsDue()}, {"offerMin", GameDataManager::kOfflineIncomeLeast},
            {"offerMax", GameDataManager::kOfflineIncomeMost}};
}

nlohmann::json DumpState(Game& game, int day) {
    auto& engine = game.Engine();
    auto& data = GameDataManager::instance();
    auto* tm = TimeManager::GetInstance();
    nlohmann::json j;
    j["clock"] = {{"day", day}, {"hour", tm->GetCurrentHour()}, {"minute", tm->GetCurrentMinute()}};
    j["money"] = data.GetMoney();
    j["diamonds"] = data.GetDiamond();
    const auto c = RoleCensus::Take();
    j["census"] = {{"registered", c.registered}, {"applicants", c.applicants}, {"beds", c.beds},
                   {"staffOnDuty", c.staffOnDuty}, {"staff", c.staff}};
    j["roles"] = DumpRoles();
    j["cards"] = DumpCards();
    j["boxes"] = DumpBoxes();
    j["tasks"] = DumpTasks();
    j["specialEvents"] = DumpSpecialEvents();
    j["guide"] = DumpGuide();
    j["offline"] = DumpOffline();
    // Going through text makes this a plain nlohmann::json value whatever JSON type SaveDataToJson
    // returns.
    j["save"] = nlohmann::json::parse(SaveDataToJson(data.GetData()).dump());
    j["curMapID"] = static_cast<int>(Global::curMapID());
    // Frames and seconds come from the engine of the last session and include its loading; they
    // are not totals over a play plan.
    j["frames"] = engine.GetTime().frameCount;
    j["seconds"] = engine.GetTime().time;
    return j;
}

// With a play plan the wall clock is the runner's: it starts here (UTC) so that a plan replays, and it
// moves with play and with each absence.
const engine::Clock::TimePoint kPlanStart = std::chrono::sys_days{std::chrono::year{2026} / 1 / 5} + std::chrono::hours{8};

// The first session also starts the trials (trial non-null); later sessions of a play plan do not.
std::unique_ptr<Game> StartGame(const RunnerOptions& options, std::optional<TrialRun>* trial) {
    GameOptions go;
    go.assetsRoot = options.assetsRoot;
    // Every session opens the same file, which is how progress passes from one Game to the next.
    go.databasePath = (options.dataDir / "campus.db").string();
    go.seed = options.seed;
    go.tutorial = options.tutorial == "play";
    auto game = std::make_unique<Game>(go);
    WirePlatform(*game, options.platform, false);
    // The trials see the store before anything reads the save (reading it may write it).
    if (trial) {
        // Built in the caller's optional on this Game, so RunHeadless has to reset it before it
        // destroys the Game.
        trial->emplace(*game, options.trial);
        (*trial)->BeforeStart();
    }
    // The checks of --validate, so that content refused there never starts here.
    Ondo::Data::CheckContentAtStart();
    auto& engine = game->Engine();
    // Both values belong to the engine of this Game and have to be set again for each session.
    engine.GetTime().fixedDeltaTime = kFixedDt;
    engine.GetTime().timeScale = static_cast<float>(options.speed);
    return game;
}

bool LoadCampus(engine::Engine& engine, const RunnerOptions& options) {
    engine.LoadScene(0, engine::LoadSceneMode::Single);
    // All three conditions must hold in the same check: the managers report done, the spawner is
    // initialised and no LoadCtrl is left in the scene. The budget grows with the speed: at speed
    // 4 it is 300 * 4 = 1200.
    bool loaded = engine.RunUntil(
        [&] { return Global::IsLoadDone() && Spawner::IsInit() && !engine.FindObjectOfType<LoadCtrl>(true); },
        kFixedDt, kLoadBudgetSeconds * options.speed);
    if (!loaded) {
        Global::LoadProgress(1);  // names the managers that are still missing
        std::cerr << "campus: the loading sequence did not complete\n";
        return false;
    }
    engine::Log::Info("headless: loading done after {:.1f} s of game time", engine.GetTime().time);
    return true;
}

}  // namespace

// Returns 0 on success, 1 when loading, writing a file or the last save fails, and 3 for a report
// asked for without the auto-player. A stop by signal is no error in itself: the summary and the
// dumps still follow.
int RunHeadless(const RunnerOptions& options) {
    std::filesystem::create_directories(options.dataDir);
    auto wallStart = std::chrono::steady_clock::now();
    std::optional<TrialRun> trial;
    std::unique_ptr<Game> gamePtr = StartGame(options, &trial);
    trial->BeforeLoad();
    double clockSeconds = 0;  // wall-clock seconds since kPlanStart, with a play plan
    // Without a plan the engine's clock is left alone. With one, the offset of 0 keeps the
    // machine's time zone out of the run; 3600 clock seconds after the 08:00 start give 09:00. The
    // clock belongs to the current Game, so this has to be called for each new one and after each
    // change of clockSeconds.
    auto setClock = [&] {
        if (!options.playPlan) return;
        auto& clock = gamePtr->Engine().GetClock();
        clock.SetUtcOffset(0);
        clock.SetNow(kPlanStart + std::chrono::duration_cast<engine::Clock::TimePoint::duration>(
                                      std::chrono::duration<double>(clockSeconds)));
    };
    setClock();
    if (!LoadCampus(gamePtr->Engine(), options)) return 1;
    trial->AfterLoad();

    Tally tally;
    // Read once, after the first load, so the summary compares the start of the first session with
    // the end of the last.
    const float startMoney = GameDataManager::instance().GetMoney();
    tally.lowestMoney = startMoney;
    std::vector<std::shared_ptr<IRelease>> subscriptions;
    auto subscribe = [&] {
        auto& events = EventManager::Get();
        subscriptions = {
            events.OnStudentRegister.Subscribe(FHandler<>::Make(&tally, "r", [&] { ++tally.registrations; })),
            events.OnStudentBiYe.Subscribe(FHandler<>::Make(&tally, "b", [&] { ++tally.graduations; })),
            events.OnStudentTuiXue.Subscribe(FHandler<>::Make(&tally, "t", [&] { ++tally.dropOuts; }))};
    };
    // Called after QuitGame, so events raised while quitting still count, and before the Game is
    // destroyed.
    auto unsubscribe = [&] {
        for (auto& s : subscriptions) s->Release();
        subscriptions.clear();
    };
    subscribe();

    double hours = options.hours;
    // Stretches the run to one game second past the last action: with 2 hours asked for and an
    // action at 5 h, it ends at 5 * 30 + 1 = 151 game seconds. This takes the last entry to be the
    // latest.
    if (!options.actions.empty()) hours = std::max(hours, options.actions.back().at + 1.0 / kSecondsPerHour);
    const double endPlay = hours * kSecondsPerHour;  // game seconds of play over every session
    double played = 0;                              // game seconds of play in the sessions before this one
    double start = gamePtr->Engine().GetTime().time;
    size_t nextAction = 0;
    // Runs every action whose time has come, several in one call if need be, and stops at the
    // first that is not due, so the list must be sorted by time. Times count play over all
    // sessions: an action at 2 h is due after 60 game seconds, and time away does not bring it
    // closer.
    auto runDue = [&] {
        for (; nextAction < options.actions.size(); ++nextAction) {
            const auto& a = options.actions[nextAction];
            if (played + gamePtr->Engine().GetTime().time - start < a.at * kSecondsPerHour) break;
            // RunEntry carries out the action as an argument of this print, so dropping the output
            // would drop the action too.
            std::cout << fmt::format("at {:g} h ({}): {}: {}\n", a.at, Clock(), Actions::Describe(a),
                                     Actions::RunEntry(a));
        }
    };
    std::optional<AutoPlay::AutoPlayer> player;
    // A policy name that cannot be parsed falls back to Greedy, and any advert setting other than
    // "never" means watching. The player is kept across sessions, so its log covers the whole run.
    if (options.autoplay)
        player.emplace(AutoPlay::ParsePolicy(*options.autoplay).value_or(AutoPlay::Policy::Greedy),
                       options.ads == "never" ? AutoPlay::Ads::Never : AutoPlay::Ads::Watch);
    auto autoplay = [&] {
        if (player) player->Advance((played + gamePtr->Engine().GetTime().time - start) / kSecondsPerHour);
    };
    std::optional<Guide::TutorialPlayer> tutorial;
    if (options.tutorial == "play") tutorial.emplace();
    // Sampled once, before any action runs, so the "tutorial: done" line can appear only if a
    // guide was already running after the first load.
    const bool guided = GuideManager::IsRunning();
    std::optional<double> tutorialDone;
    // Actions set for hour 0 run here, before the first step.
    runDue();
    autoplay();
    int day = 1;
    uint64_t frames = 0;
    size_t phase = 0;
    int sessions = 1;
    // Game seconds left in this on-phase (the whole run without a plan).
    auto onSeconds = [&] {
        // Plan phases are in clock seconds and the sessions in game seconds, hence the factor: 600
        // s at speed 4 are 2400 game seconds. Without a plan this equals endPlay, so the loop's
        // end check breaks first and the branch that reads the plan is not entered.
        return options.playPlan ? options.playPlan->phases[phase].seconds * options.speed : endPlay;
    };
    // Off-phases at the head of the plan only move the clock. The comma joins both assignments
    // into the loop body, and the seconds must be added before phase moves on. The plan needs at
    // least one on-phase for this search to end.
    if (options.playPlan)
        while (!options.playPlan->phases[phase].on) clockSeconds += options.playPlan->phases[phase].seconds,
                                                    phase = (phase + 1) % options.playPlan->phases.size();
    setClock();
    while (!QuitRequested()) {
        auto& engine = gamePtr->Engine();
        const double inSession = engine.GetTime().time - start;
        // Tested before the phase end, so a run that finishes exactly with a phase does not open
        // another session.
        if (played + inSession >= endPlay) break;
        // A campus switch under way finishes before the game closes.
        if (inSession >= onSeconds() && !Actions::SwitchRunning()) {
            // Time away: close the game as the window does, let the clock run, open it again.
            played += inSession;
            if (player) {
                for (const auto& name : player->PopupsLeftOpen())
                    std::cout << "autoplay: popup left open at a quit: " << name << "\n";
            }
            QuitGame();
            unsubscribe();
            // The trial was built on this Game and goes first. It stays empty from here on, which
            // is why its later uses are guarded.
            trial.reset();
            // Without this reset the old Game would live on until the assignment below, and two
            // would exist at once over the same database and global managers.
            gamePtr.reset();
            // Adds only the off-phases, as on-time was counted step by step, and wraps round at
            // the end of the plan. With on 600, off 3600, on 300 the first close adds 3600. Two
            // on-phases in a row still close and reopen the game, with no time away between them.
            for (phase = (phase + 1) % options.playPlan->phases.size(); !options.playPlan->phases[phase].on;
                 phase = (phase + 1) % options.playPlan->phases.size())
                clockSeconds += options.playPlan->phases[phase].seconds;
            gamePtr = StartGame(options, nullptr);
            // Set before loading, so whatever reads the clock during the load already sees the
            // time away.
            setClock();
            if (!LoadCampus(gamePtr->Engine(), options)) return 1;
            subscribe();
            if (tutorial) tutorial.emplace();
            // Taken after loading, so the loading sequence does not count as play.
            start = gamePtr->Engine().GetTime().time;
            ++sessions;
            // `engine` still refers to the destroyed Game, so this pass must end here.
            continue;
        }
        engine.Step(kFixedDt);
        // Both parts belong to the condition. The clock gains the unscaled 1/60 s whatever the
        // speed, while the game time moves with timeScale.
        if (options.playPlan) clockSeconds += kFixedDt, setClock();
        if (trial) trial->AfterStep(++frames);
        if (tutorial) tutorial->Advance(engine.GetTime().time);
        // tutorialDone doubles as the flag that keeps this message to one print.
        if (guided && !tutorialDone && !GuideManager::IsRunning()) {
            tutorialDone = played + engine.GetTime().time - start;
            std::cout << fmt::format("tutorial: done after {:.1f} s of game time ({} taps)\n", *tutorialDone,
                                     tutorial ? tutorial->Taps() : 0);
        }
        runDue();
        autoplay();
        tally.lowestMoney = std::min(tally.lowestMoney, GameDataManager::instance().GetMoney());
        // Days are counted in play since the start of the run, not read from the game's calendar:
        // the first line comes at 720 game seconds, the second at 1440.
        if (played + engine.GetTime().time - start >= day * kSecondsPerDay) {
            std::cout << DayLine(day) << "\n";
            if (trial) trial->DayLine(day);
            ++day;
        }
    }
    Game& game = *gamePtr;
    auto& engine = game.Engine();
    auto& data = GameDataManager::instance();
    // Closed sessions were added when they closed, so only the current one is missing. `hours`
    // changes its meaning on the next line, from the length asked for to the length played.
    played += engine.GetTime().time - start;
    hours = played / kSecondsPerHour;
    if (QuitRequested())
        std::cerr << fmt::format("campus: stopped by a signal after {:.1f} game hours\n", hours);
    // Closes as between two sessions, except that the Game is kept, because the summary, the state
    // dump and the final save check still read from it.
    QuitGame();
    unsubscribe();

    // Real time for the whole run, loading included; it has nothing to do with clockSeconds, the
    // plan's simulated clock.
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const auto c = RoleCensus::Take();
    std::cout << fmt::format(
        "summary: campus {}, {:g} game hours ({} days) in {:.1f} s wall, {} frames; money {:.0f} -> {:.0f} "
        "(lowest {:.0f}); diamonds {}; students {}/{} registered, {} applicants; {} registrations, {} "
        "graduations, {} drop-outs; staff on duty {} of {}\n",
        static_cast<int>(Global::curMapID()), hours, day - 1, wall, engine.GetTime().frameCount,
        startMoney, data.GetMoney(), tally.lowestMoney, data.GetDiamond(), c.registered, c.beds, c.applicants,
        tally.registrations, tally.graduations, tally.dropOuts, c.staffOnDuty, c.staff);
    // Reached with a trial only when the run ended in its first session.
    if (trial) trial->AtEnd();
    if (player)
        for (const auto& name : player->PopupsLeftOpen()) std::cout << "autoplay: popup left open: " << name << "\n";
    if (options.playPlan)
        std::cout << fmt::format("play plan: {} sessions, {:.1f} h on the wall clock\n", sessions, clockSeconds / 3600);
    if (player) {
        const auto& log = player->Log();
        std::cout << fmt::format("autoplay: {} purchases, first at game minute {}, {} dead-end days, {} check/do "
                                 "disagreements, {} boxes opened\n",
                                 log.purchases.size(),
                                 log.FirstPurchaseMinute() ? fmt::format("{:.1f}", *log.FirstPurchaseMinute()) : "-",
                                 log.deadEndDays.size(), log.disagreements.size(), log.boxesOpened);
        for (const auto& d : log.disagreements) std::cout << "autoplay: refused after its check allowed: " << d << "\n";
    }
    if (options.report) {
        if (!player) {
            std::cerr << "campus: --report needs --autoplay\n";
            return 3;
        }
        // Reading options.autoplay is valid here, since the player exists only when that option
        // was given.
        if (!AutoPlay::WriteReport(player->Log(), *options.report,
                                   fmt::format("Campus balance: {} seed {}, adverts {}", *options.autoplay,
                                               options.seed, options.ads))) {
            std::cerr << "campus: cannot write " << options.report->string() << "\n";
            return 1;
        }
    }
    if (options.dumpState) {
        std::ofstream out(*options.dumpState);
        if (!out) {
            std::cerr << "campus: cannot write " << options.dumpState->string() << "\n";
            return 1;
        }
        // `day` is the day in progress: after two full days the dump says 3, while the summary
        // counts 2.
        out << DumpState(game, day).dump(2) << "\n";
    }
    // Each failed save was logged as it happened; a run that ends on one has not stored its progress.
    if (!data.FlushSaves()) {
        std::cerr << "campus: the last save failed (" << data.FailedSaves() << " failed in this run)\n";
        return 1;
    }
    return 0;
}
