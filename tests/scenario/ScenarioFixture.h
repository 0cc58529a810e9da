#pragma once
// A headless game on the real assets, played the way a player who has built up the first campus
// would see it: every building built except the second dormitory, two bedrooms (four beds) in the
// first one, every item bought, one of each player-hired kind per post, and money to spare. Time
// runs at a raised scale so that a game day takes a few seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "ads/AdManager.h"
#include "config/GameConfigManager.h"
#include "engine/Engine.h"
#include "foundation/Game.h"
#include "foundation/Global.h"
#include "startup/LoadCtrl.h"
#include "roles/Spawner.h"
#include "roles/Student.h"
#include "roles/WorkManager.h"
#include "roles/Worker.h"
#include "state/GameDataManager.h"
#include "time/TimeManager.h"
#include "world/GameManager.h"

namespace scenario {

using Constant::BuildingID;
using Constant::RoleID;
using Objects::Roles::Student;
using Objects::Roles::Worker;
using Ondo::Data::GameDataManager;

constexpr float kDt = 1.f / 60.f;
constexpr double kSecondsPerHour = 30;

class ScenarioGame {
public:
    // databasePath ":memory:" for a throw-away store; a file to keep the save for a second game.
    // `tutorial`: a fresh save starts with the tutorial, as in the front ends (else past it).
    explicit ScenarioGame(std::string databasePath = ":memory:", uint64_t seed = 7, float timeScale = 4,
                          bool tutorial = false) {
        GameOptions go;
        go.tutorial = tutorial;
        go.databasePath = std::move(databasePath);
        go.seed = seed;
        game = std::make_unique<Game>(go);
        Engine().GetTime().fixedDeltaTime = kDt;
        Engine().GetTime().timeScale = timeScale;
    }

    engine::Engine& Engine() { return game->Engine(); }
    GameDataManager& Data() { return GameDataManager::instance(); }

    // The progressed campus, written into the save before the campus loads.
    void BuildCampus() {
        auto& map = Data().GetMapData();
        int dorm = 0;
        for (auto& b : map.buildings) {
            if (b.id == static_cast<int>(BuildingID::Dormitory) && dorm++ > 0) continue;
            b.isBuilt = 1;
            int bedrooms = 0;
            for (auto& r : b.rooms) {
                if (r.id == static_cast<int>(Constant::RoomID::BedRoom) && bedrooms++ >= 2) continue;
                r.isBuilt = 1;
                for (auto& i : r.items) i.Lv = std::max(i.Lv, 1);
            }
        }
        Data::WorkManager::CheckWorker();
        for (const auto& row : Ondo::Data::GameConfigManager::instance().m_roleConfig) {
            if (!row.isNeedZhaoMu) continue;
            for (auto* b : Data::WorkManager::BuildingsOfFirstKind(row.targetBuildIds)) {
                Ondo::Data::RoleConfig copy = row;
                const int posts = Data::WorkManager::workerPosNumInBuidling(*b, copy);
                for (int i = 0; i < posts; ++i) b->workers.push_back(row.id);
            }
        }
        Data().AddMoney(5000);
        Data().SaveGame();
    }

    // Start-up scene, loading, the campus and the first characters.
    bool Load() {
        Engine().LoadScene(0, engine::LoadSceneMode::Single);
        return Engine().RunUntil(
            [&] {
                return Global::IsLoadDone() && Spawner::IsInit() &&
                       !Engine().FindObjectOfType<LoadCtrl>(true);
            },
            kDt, 300);
    }

    // Asks for an advert and plays until one is ready to show.
    bool LoadAdvert() {
        auto* ads = Managers::AdManager::GetInstance();
        ads->LoadRewardAd();
        return Engine().RunUntil([&] { return ads->IsRewardLoaded(); }, kDt, 10);
    }

    // Runs game hours, calling `each` after every frame.
    void RunHours(double hours, const std::function<void()>& each = {}) {
        const double end = Engine().GetTime().time + hours * kSecondsPerHour;
        while (Engine().GetTime().time < end) {
            Engine().Step(kDt);
            if (each) each();
        }
    }

    int Hour() { return TimeManager::GetInstance()->GetCurrentHour(); }

    template <class T>
    std::vector<T*> Roles(RoleID id) {
        std::vector<T*> out;
        if (GameManager* gm = GameManager::GetInstance())
            if (const auto* list = gm->RoleDic.Get(id))
                for (auto* r : *list)
                    if (auto* t = dynamic_cast<T*>(r); t && !t->IsDestroyed()) out.push_back(t);
        return out;
    }
    std::vector<Student*> Registered() {
        auto all = Roles<Student>(RoleID::XueSheng);
        std::erase_if(all, [](Student* s) { return !s->IsRegistered; });
        return all;
    }
    std::vector<Objects::Roles::RoleBase*> AllRoles() {
        std::vector<Objects::Roles::RoleBase*> out;
        if (GameManager* gm = GameManager::GetInstance())
            for (auto& [id, list] : gm->RoleDic)
                for (auto* r : list)
                    if (!r->IsDestroyed()) out.push_back(r);
        return out;
    }

    std::unique_ptr<Game> game;
};

}  // namespace scenario
