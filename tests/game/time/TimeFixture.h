#pragma once
// A small campus for the clock tests: tables and an initial save whose schedule is easy to follow.
//
// Campus 1 (QingBei) activities, in table order:
//   ShangKe  (5) types [7]     open 8~17   business 8~12, 13~17
//   ShuiJiao (3) types [2]     open 22~6   business 22~6
//   XiShu    (1) types [8, 7]  open 0~24   business 0~24      (also names the classroom type, later)
//   ChiFan   (4) types [6]     open 6~20   business 7~8, 11~13, 17~19
// Campus 2 (ChuShi): ShangKe (5) types [8] open 9~18, no business.
// Buildings: Dormitory (2) [bedroom], Canteen (3) [canteen], Teaching (4) [classroom, toilet],
// Shop (5) [shop room, type 9: no activity names it].
// Save: QingBei at hour 10, Dormitory built with a built bedroom (bed Lv1 earning 5 an hour) and an
// unbuilt one, Teaching built with its classroom and toilet built (earning nothing), money 1000.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/store/KeyValueStore.h"
#include "foundation/Game.h"
#include "presentation/AudioManager.h"
#include "presentation/EffectManager.h"
#include "state/GameDataManager.h"
#include "state/OfflineTime.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"
#include "time/TimeManager.h"
#include "world/GameManager.h"

namespace time_test {

inline void WriteAssets(const TempDir& dir) {
    const std::pair<const char*, const char*> tables[] = {
        {"roomConfig", R"([
            {"id": 2, "type": 2, "name": "bedroom", "cost": 100, "properties": [], "itemIDs": [1001]},
            {"id": 6, "type": 6, "name": "canteen", "cost": 100, "properties": [], "itemIDs": []},
            {"id": 7, "type": 7, "name": "classroom", "cost": 100, "properties": [], "itemIDs": []},
            {"id": 12, "type": 8, "name": "toilet", "cost": 100, "properties": [], "itemIDs": []},
            {"id": 13, "type": 9, "name": "shop", "cost": 100, "properties": [], "itemIDs": []}])"},
        {"itemConfig", R"([
            {"id": 1001, "name": "bed", "interactID": [], "points": [{"RoleId": 1, "ActionName": "1"}],
             "datachangearray": [{"level": 1, "valueIds": [0], "values": [10], "cost": 10, "time": 10,
                                  "price": 5}]}])"},
        {"buildingConfig", R"([
            {"id": 2, "name": "dormitory", "cost": 500, "roomIds": [2], "properties": []},
            {"id": 3, "name": "canteen", "cost": 500, "roomIds": [6], "properties": []},
            {"id": 4, "name": "teaching", "cost": 500, "roomIds": [7, 12], "properties": []},
            {"id": 5, "name": "shop", "cost": 500, "roomIds": [13], "properties": []}])"},
        {"schedule", R"([
            {"id": 1, "schedule": [
                {"id": 5, "name": "class", "impactRoomTypes": [7], "openCLoseTime": "8~17",
                 "businessTime": ["8~12", "13~17"]},
                {"id": 3, "name": "sleep", "impactRoomTypes": [2], "openCLoseTime": "22~6",
                 "businessTime": ["22~6"]},
                {"id": 1, "name": "wash", "impactRoomTypes": [8, 7], "openCLoseTime": "0~24",
                 "businessTime": ["0~24"]},
                {"id": 4, "name": "eat", "impactRoomTypes": [6], "openCLoseTime": "6~20",
                 "businessTime": ["7~8", "11~13", "17~19"]}]},
            {"id": 2, "schedule": [
                {"id": 5, "name": "class2", "impactRoomTypes": [8], "openCLoseTime": "9~18",
                 "businessTime": []}]}])"},
        {"actionConfig", R"([{"id": 1, "aniName": "use"}])"},
        {"mapConfig", R"([{"id": 1, "name": "QingBei"}, {"id": 2, "name": "ChuShi", "needStar": 5}])"},
        {"meshConfig", "[]"},
        {"roleConfig", R"([{"id": 5, "isNeedZhaoMu": false, "name": "teacher", "targetBuildIds": [], "targetItemIds": []}])"},
        {"taskConfig", "[]"},
        {"guideConfig", "[]"},
        {"tipsConfig", "[]"},
        {"eventConfig", R"([{"roomId": 13, "events": []}])"},
        {"studentActivities", R"([{"roomType": 9, "priority": 0, "targetProperties": []}])"},
        {"cardConfig", "[]"},
        {"cardBoxConfig", "[]"},
        {"sevenLoginConfig", "[]"},
        {"goodSpecialConfig", "[]"},
        {"badSpecialConfig", "[]"},
    };
    for (const auto& [name, text] : tables) dir.Write(std::string("Config/") + name + ".json", text);
    dir.Write("Config/initSaveConfig.json", R"({
      "diamond": 0, "offLineHour": -100, "guideStepId": 0,
      "maps": [
        {"id": 1, "money": 1000, "isUnLocked": 1, "graduationNum": 0, "doubleIncomeTime": 0, "offLineHour": 10,
         "buildings": [
           {"id": 2, "isBuilt": 1, "workers": [],
            "rooms": [{"id": 2, "isBuilt": 1, "items": [{"id": 1001, "Lv": 1}]},
                      {"id": 2, "isBuilt": 0, "items": [{"id": 1001, "Lv": 0}]}]},
           {"id": 4, "isBuilt": 1, "workers": [],
            "rooms": [{"id": 7, "isBuilt": 1, "items": []}, {"id": 12, "isBuilt": 1, "items": []}]}],
         "tasks": [], "taskCompletedIds": []},
        {"id": 2, "money": 0, "isUnLocked": 0, "graduationNum": 0, "doubleIncomeTime": 0, "offLineHour": 15,
         "buildings": [], "tasks": [], "taskCompletedIds": []}
      ]})");
    dir.Write("scenes/build.json", "[]");
}

class TimeTest : public GameFixture {
protected:
    using TM = TimeManager;
    using ST = TimeManager::ScheduleType;

    void SetUp() override {
        WriteAssets(assets);
        game = std::make_unique<Game>(GameOptions{.assetsRoot = assets.Path()});
        Engine().GetClock().SetNow(std::chrono::sys_days{std::chrono::year{2024} / 3 / 1} +
                                   std::chrono::hours{8});
    }

    // The clock of a loaded campus (every other ready flag set), its offline check not run yet.
    TimeManager& Clock() {
        GameManager::IsInit() = true;
        AudioManager::IsInit() = true;
        EffectManager::IsInit() = true;
        return *TimeManager::GetInstance();
    }
    Ondo::Data::GameDataManager& Data() { return Ondo::Data::GameDataManager::instance(); }
    // The stored document, and its QingBei record.
    nlohmann::json Stored() {
        auto text = Engine().GetStore().Load(Ondo::Data::GameDataManager::kSaveKey);
        return text ? nlohmann::json::parse(*text) : nlohmann::json();
    }
    nlohmann::json StoredCampus() { return Stored()["maps"][0]; }
    // Saves `now - ago` as the offline moment.
    void AwayFor(std::chrono::seconds ago) {
        Data().SetOfflineTime(Ondo::Data::OfflineTime::Encode(Engine().GetClock().Now() - ago));
    }

    TempDir assets;
};

}  // namespace time_test
