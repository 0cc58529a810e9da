#pragma once
// A built and filled campus for the benchmarks: a game on a save file stepped at the fixed 1/60 s, a load
// that waits until the campus is ready, a first game that builds everything and puts one student in each
// bed, and a count of the roles on the campus.
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/Engine.h"
#include "engine/store/Settings.h"
#include "foundation/Constant.h"
#include "foundation/Game.h"
#include "foundation/Global.h"
#include "roles/Spawner.h"
#include "roles/Student.h"
#include "startup/LoadCtrl.h"
#include "state/BuiltCampus.h"
#include "support/BuiltCampus.h"
#include "world/GameManager.h"

namespace FilledSchool {

constexpr float kDt = 1.f / 60.f;
constexpr double kSecondsPerHour = 30;  // game seconds in a game hour

// A game on the save at `db`, stepped at the fixed dt with time at its normal pace; with a campus, that
// campus is the one it opens.
inline std::unique_ptr<Game> NewGame(const std::filesystem::path& db, uint64_t seed,
                                     std::optional<Constant::MapID> campus = std::nullopt) {
    GameOptions go;
    go.databasePath = db.string();
    go.seed = seed;
    auto game = std::make_unique<Game>(go);
    if (campus) game->Engine().GetSettings().SetInt("CurMapID", static_cast<int>(*campus));
    game->Engine().GetTime().fixedDeltaTime = kDt;
    game->Engine().GetTime().timeScale = 1;
    return game;
}

// Loads the start-up scene and steps until the campus is loaded and its roles are spawned.
inline bool Load(engine::Engine& e) {
    e.LoadScene(0, engine::LoadSceneMode::Single);
    return e.RunUntil(
        [&] { return Global::IsLoadDone() && Spawner::IsInit() && !e.FindObjectOfType<LoadCtrl>(true); }, kDt,
        600);
}

// A first game on `db` builds the whole campus and writes one student per bed (at most `students`,
// negative: every bed). Answers the beds found, or -1 when the campus did not load.
inline int BuildAndFill(const std::filesystem::path& db, uint64_t seed, std::optional<Constant::MapID> campus,
                        int students = -1) {
    auto game = NewGame(db, seed, campus);
    Ondo::Data::BuildWholeCampus();
    if (!Load(game->Engine())) return -1;
    return BuiltCampus::FillBeds(students);
}

// Roles on the campus; with `registeredStudentsOnly`, only the students who have a bed.
inline int CountRoles(bool registeredStudentsOnly) {
    int n = 0;
    if (GameManager* gm = GameManager::GetInstance())
        for (auto& [id, list] : gm->RoleDic)
            for (auto* r : list) {
                if (r->IsDestroyed()) continue;
                if (!registeredStudentsOnly)
                    ++n;
                else if (auto* s = dynamic_cast<Objects::Roles::Student*>(r); s && s->IsRegistered)
                    ++n;
            }
    return n;
}

}  // namespace FilledSchool
