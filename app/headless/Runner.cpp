#include "headless/Runner.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <iostream>

#include "engine/core/Log.h"
#include "foundation/Game.h"
#include "foundation/Global.h"
#include "foundation/LoadCtrl.h"
#include "roles/Spawner.h"

namespace {

constexpr float kFixedDt = 1.f / 60.f;
// The loading sequence takes a few seconds of game time; far longer means a manager never got ready.
constexpr double kLoadBudgetSeconds = 300;

nlohmann::json DumpState(Game& game) {
    auto& engine = game.Engine();
    nlohmann::json j;
    j["curMapID"] = static_cast<int>(Global::curMapID());
    j["loadDone"] = Global::IsLoadDone();
    j["frames"] = engine.GetTime().frameCount;
    j["seconds"] = engine.GetTime().time;
    auto& scenes = j["scenes"] = nlohmann::json::array();
    for (auto& s : engine.Scenes()) scenes.push_back({{"name", s->Name()}, {"buildIndex", s->BuildIndex()}});
    return j;
}

}  // namespace

int RunHeadless(const RunnerOptions& options) {
    std::filesystem::create_directories(options.dataDir);
    GameOptions go;
    go.assetsRoot = options.assetsRoot;
    go.databasePath = (options.dataDir / "campus.db").string();
    go.seed = options.seed;
    Game game(go);
    auto& engine = game.Engine();
    engine.GetTime().fixedDeltaTime = kFixedDt;
    engine.GetTime().timeScale = static_cast<float>(options.speed);

    auto wallStart = std::chrono::steady_clock::now();
    engine.LoadScene(0, engine::LoadSceneMode::Single);
    bool loaded = engine.RunUntil(
        [&] { return Global::IsLoadDone() && Spawner::IsInit() && !engine.FindObjectOfType<LoadCtrl>(true); },
        kFixedDt, kLoadBudgetSeconds * options.speed);
    if (!loaded) {
        Global::LoadProgress(1);  // names the managers that are still missing
        std::cerr << "campus: the loading sequence did not complete\n";
        return 1;
    }
    engine::Log::Info("headless: loading done after {:.1f} s of game time", engine.GetTime().time);

    // One game hour is 60 game minutes of 0.5 s each.
    const double runSeconds = options.hours * 30.0;
    const double end = engine.GetTime().time + runSeconds;
    while (engine.GetTime().time < end) engine.Step(kFixedDt);

    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::cout << "campus headless: loaded campus " << static_cast<int>(Global::curMapID()) << ", ran "
              << options.hours << " game hours in " << wall << " s (" << engine.GetTime().frameCount
              << " frames)\n";
    if (options.dumpState) {
        std::ofstream out(*options.dumpState);
        if (!out) {
            std::cerr << "campus: cannot write " << options.dumpState->string() << "\n";
            return 1;
        }
        out << DumpState(game).dump(2) << "\n";
    }
    return 0;
}
