#pragma once
// A small campus for the save and economy tests: the real assets copied into a temporary folder, the
// tables and the initial save replaced by a fixture whose numbers are easy to follow.
//
// Campus 1 (QingBei):
//   Register  (1) built: registration room built, desk 1034 Lv1 (registrar post), workers [11]
//   Dormitory (2) built: bedroom 0 built: bed Lv1, bed Lv1, air conditioner Lv0 (boosts beds)
//                        bedroom 1 not built: bed Lv0
//   Canteen   (3) not built: canteen room: stove 1027 Lv0 (cook post, boosts tables), table 1031 Lv0
// Campus 2 (ChuShi), locked: Dormitory built, bedroom built, bed Lv1.
// Level totals of QingBei: 1 + 1 + 1 = 3 of 1 + 3*3 + 2 + 1 + 2 = 15.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/store/KeyValueStore.h"
#include "foundation/EventManager.h"
#include "foundation/Game.h"
#include "state/GameDataManager.h"
#include "support/TempDir.h"

namespace state_test {

inline const std::map<std::string, std::string>& Tables() {
    static const std::map<std::string, std::string> tables = {
        {"actionConfig", R"([{"id": 1, "aniName": "use"}])"},
        {"meshConfig", "[]"},
        {"roomConfig", R"([
            {"id": 1, "type": 1, "name": "register", "cost": 10, "properties": [], "itemIDs": [1034]},
            {"id": 2, "type": 2, "name": "bedroom", "cost": 100, "properties": [0], "itemIDs": [1001, 1004]},
            {"id": 6, "type": 6, "name": "canteen", "cost": 300, "properties": [1],
             "itemIDs": [1027, 1031]}])"},
        // Values: bed Clean, air conditioner Mood, stove and table Satiety.
        {"itemConfig", R"([
            {"id": 1001, "name": "bed", "interactID": [], "points": [{"RoleId": 1, "ActionName": "1"}],
             "datachangearray": [
                {"level": 1, "valueIds": [0], "values": [10], "cost": 10, "time": 10, "price": 5},
                {"level": 2, "valueIds": [0], "values": [20], "cost": 20, "time": 10, "price": 8},
                {"level": 3, "valueIds": [0], "values": [30], "cost": 40, "time": 10, "price": 12}]},
            {"id": 1004, "name": "air conditioner", "interactID": [1001], "points": [],
             "datachangearray": [
                {"level": 1, "valueIds": [2], "values": [3], "cost": 10, "time": 1, "price": 2},
                {"level": 2, "valueIds": [2], "values": [6], "cost": 20, "time": 1, "price": 4}]},
            {"id": 1027, "name": "stove", "interactID": [1031],
             "points": [{"RoleId": 7, "ActionName": "1"}, {"RoleId": 1, "ActionName": "1"}],
             "datachangearray": [
                {"level": 1, "valueIds": [1], "values": [4], "cost": 10, "time": 1, "price": 1}]},
            {"id": 1031, "name": "table", "interactID": [], "points": [{"RoleId": 1, "ActionName": "1"}],
             "datachangearray": [
                {"level": 1, "valueIds": [1], "values": [10], "cost": 10, "time": 5, "price": 3},
                {"level": 2, "valueIds": [1], "values": [15], "cost": 20, "time": 5, "price": 6}]},
            {"id": 1034, "name": "desk", "interactID": [], "points": [{"RoleId": 11, "ActionName": "1"}],
             "datachangearray": [
                {"level": 1, "valueIds": [-1], "values": [0], "cost": 10, "time": 3, "price": 0}]}])"},
        {"buildingConfig", R"([
            {"id": 1, "name": "register", "cost": 100, "roomIds": [1], "properties": []},
            {"id": 2, "name": "dormitory", "cost": 500, "roomIds": [2], "properties": []},
            {"id": 3, "name": "canteen", "cost": 800, "roomIds": [6], "properties": []}])"},
        {"schedule", R"([{"id": 2, "schedule": []}])"},
        {"roleConfig", R"([
            {"id": 7, "isNeedZhaoMu": true, "name": "cook", "guYongCost": 100, "hourCost": 20,
             "targetBuildIds": [3], "targetItemIds": [1027]},
            {"id": 11, "isNeedZhaoMu": true, "name": "registrar", "guYongCost": 50, "hourCost": 10,
             "targetBuildIds": [1], "targetItemIds": [1034]},
            {"id": 5, "isNeedZhaoMu": false, "name": "teacher", "hourCost": 99, "targetBuildIds": [1],
             "targetItemIds": []}])"},
        {"mapConfig", R"([{"id": 1, "name": "QingBei"}, {"id": 2, "name": "ChuShi", "needStar": 5}])"},
        {"taskConfig", "[]"},
        {"guideConfig", "[]"},
        {"tipsConfig", "[]"},
        {"eventConfig", R"([{"roomId": 6, "events": []}])"},
        {"studentActivities", R"([{"roomType": 6, "priority": 0, "targetProperties": []}])"},
        {"cardConfig", R"([{"id": 3, "type": 0, "name": "card", "chipFactor": 1, "attributeType": "3", "targetData": "0"}])"},
        {"cardBoxConfig", "[]"},
        {"sevenLoginConfig", "[]"},
        {"goodSpecialConfig", "[]"},
        {"badSpecialConfig", "[]"},
    };
    return tables;
}

inline nlohmann::json InitSave() {
    return nlohmann::json::parse(R"({
      "diamond": 10,
      "maps": [
        {"id": 1, "money": 1000, "isUnLocked": 1, "graduationNum": 0, "doubleIncomeTime": 0,
         "buildings": [
           {"id": 1, "isBuilt": 1, "workers": [11],
            "rooms": [{"id": 1, "isBuilt": 1, "items": [{"id": 1034, "Lv": 1}]}]},
           {"id": 2, "isBuilt": 1, "workers": [],
            "rooms": [{"id": 2, "isBuilt": 1, "items": [{"id": 1001, "Lv": 1}, {"id": 1001, "Lv": 1},
                                                        {"id": 1004, "Lv": 0}]},
                      {"id": 2, "isBuilt": 0, "items": [{"id": 1001, "Lv": 0}]}]},
           {"id": 3, "isBuilt": 0, "workers": [],
            "rooms": [{"id": 6, "isBuilt": 0, "items": [{"id": 1027, "Lv": 0}, {"id": 1031, "Lv": 0}]}]}],
         "tasks": [{"id": -1, "value": -1}, {"id": -1, "value": -1}],
         "taskCompletedIds": []},
        {"id": 2, "money": 500, "isUnLocked": 0, "graduationNum": 0, "doubleIncomeTime": 0,
         "buildings": [
           {"id": 2, "isBuilt": 1, "workers": [],
            "rooms": [{"id": 2, "isBuilt": 1, "items": [{"id": 1001, "Lv": 1}]}]}],
         "tasks": [], "taskCompletedIds": []}
      ]
    })");
}

// The fixture's assets folder; `init` replaces the initial save.
class Assets {
public:
    explicit Assets(const nlohmann::json& init = InitSave()) {
        std::filesystem::copy(
            CAMPUS_SOURCE_ASSETS, dir_.Path() / "assets",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        for (const auto& [name, text] : Tables()) dir_.Write("assets/Config/" + name + ".json", text);
        dir_.Write("assets/Config/initSaveConfig.json", init.dump(2));
    }
    std::filesystem::path Root() const { return dir_.Path() / "assets"; }
    std::filesystem::path Database() const { return dir_.Path() / "save.db"; }

private:
    TempDir dir_;
};

// A fresh game context over the fixture; the manager loads on first use.
class StateTest : public ::testing::Test {
protected:
    explicit StateTest(const nlohmann::json& init = InitSave()) : assets_(init) { NewGame(); }

    // A new context; with a file database (`persistent`) the store outlives it.
    void NewGame(bool persistent = false) {
        game_.reset();
        GameOptions options;
        options.assetsRoot = assets_.Root();
        if (persistent) options.databasePath = assets_.Database().string();
        game_ = std::make_unique<Game>(options);
    }

    engine::KeyValueStore& Store() { return game_->Engine().GetStore(); }
    Ondo::Data::GameDataManager& Data() { return Ondo::Data::GameDataManager::instance(); }
    // The stored document as JSON.
    nlohmann::json Stored(const char* key = Ondo::Data::GameDataManager::kSaveKey) {
        auto text = Store().Load(key);
        return text ? nlohmann::json::parse(*text) : nlohmann::json();
    }

    Assets assets_;
    std::unique_ptr<Game> game_;
};

// Counts the broadcasts of an event without arguments while alive.
class EventCount {
public:
    explicit EventCount(FEvent<>& event)
        : handle_(event.Subscribe(FHandler<>::Make(this, "count", [this] { ++n; }))) {}
    ~EventCount() { handle_->Release(); }
    int n = 0;

private:
    std::shared_ptr<IRelease> handle_;
};

}  // namespace state_test
