#include "desktop/Session.h"

#include <iostream>

#include "config/ContentValidator.h"
#include "desktop/Sound.h"
#include "engine/core/Log.h"
#include "foundation/Global.h"
#include "startup/LoadCtrl.h"
#include "roles/Spawner.h"

namespace desktop {

namespace {
// The loading sequence takes a few seconds of game time; far longer means a manager never got ready.
constexpr double kLoadBudgetSeconds = 300;
// One game hour is 60 game minutes of 0.5 s each.
constexpr double kSecondsPerGameHour = 30;
constexpr int kMaxStepsPerFrame = 4;
}  // namespace

Session::Session(const std::filesystem::path& assetsRoot, const std::filesystem::path& dataDir, uint64_t seed,
                 double speed, bool tutorial) {
    GameOptions go;
    go.tutorial = tutorial;
    go.assetsRoot = assetsRoot;
    if (!dataDir.empty()) {
        std::filesystem::create_directories(dataDir);
        go.databasePath = (dataDir / "campus.db").string();
    }
    go.seed = seed;
    game_ = std::make_unique<Game>(go);
    // The checks of --validate, so that content refused there never starts here.
    Ondo::Data::CheckContentAtStart();
    auto& engine = game_->Engine();
    engine.GetTime().fixedDeltaTime = kFixedDt;
    engine.GetTime().timeScale = static_cast<float>(speed);
    OpenSound(engine);
}

bool Session::Load() {
    auto& engine = game_->Engine();
    engine.LoadScene(0, engine::LoadSceneMode::Single);
    bool loaded = engine.RunUntil(
        [&] { return Global::IsLoadDone() && Spawner::IsInit() && !engine.FindObjectOfType<LoadCtrl>(true); },
        kFixedDt, kLoadBudgetSeconds * engine.GetTime().timeScale);
    if (!loaded) {
        Global::LoadProgress(1);  // names the managers that are still missing
        std::cerr << "campus: the loading sequence did not complete\n";
        return false;
    }
    engine::Log::Info("desktop: loading done after {:.1f} s of game time", engine.GetTime().time);
    return true;
}

void Session::RunHours(double hours) {
    auto& engine = game_->Engine();
    const double end = engine.GetTime().time + hours * kSecondsPerGameHour;
    while (engine.GetTime().time < end) engine.Step(kFixedDt);
}

void Session::RunSeconds(double seconds) {
    auto& engine = game_->Engine();
    for (int i = 0, n = static_cast<int>(seconds / kFixedDt); i < n; ++i) engine.Step(kFixedDt);
}

void Session::Advance(double wallSeconds) {
    pending_ += wallSeconds;
    int steps = 0;
    while (pending_ >= kFixedDt && steps < kMaxStepsPerFrame) {
        game_->Engine().Step(kFixedDt);
        pending_ -= kFixedDt;
        ++steps;
    }
    if (steps == kMaxStepsPerFrame) pending_ = 0;
}

}  // namespace desktop
