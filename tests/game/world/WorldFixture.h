/*
 * Builds a complete small game on disk and in memory for each world test. JSON texts for tables,
 * save and models are written over a temporary copy of the real assets, a Game is started on that
 * folder, and the test then places the campus scene and adds the GameManager. Tables, save and
 * scene describe the same buildings, rooms and items, so ids, counts and order have to be changed
 * in all three together. Small helpers nest JSON nodes from points up to buildings, and a stub
 * role and an event counter let tests observe the world without real characters.
 */
#pragma once
// A small campus for the world tests: the real assets copied into a temporary folder, the tables,
// the initial save and a few item models replaced by a fixture.
//
// Campus 1, in scene order under "Environment":
//   Dorm0  Dormitory 0, built:   Room0 built   [Bed0 Lv1, Bed1 Lv0]   (beds: two student points)
//                                Room1 unbuilt [Bed0]  (pre-built: Room0 is built)
//                                Room2 unbuilt [Bed0]
//   Teach0 Teaching 0, built:    Class0 built  [Podium Lv1, Desk0 Lv1, Desk1 Lv2, Desk2 Lv0]
//                                Class1 built  [Podium Lv0, Desk0 Lv3]  (no model prefab for level 3)
//                                Toilet unbuilt [Seat Lv0]  (one point for EveryOne)
//   Shop0  Shop 0, not built:    ShopRoom      [Counter Lv0]  (cashier point, student point, queue of 2)
//   Dorm1  Dormitory 1, inactive in the scene.
// Model prefabs exist for Chuang_2 and KeZhuo_CG_2 only. Shops do business from 8 to 20.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "foundation/EventManager.h"
#include "foundation/Game.h"
#include "state/GameDataManager.h"
#include "support/TempDir.h"
#include "world/GameManager.h"
#include "world/RoleBase.h"
#include "world/WorldObjects.h"

namespace world_test {

using nlohmann::json;
using Pos = std::array<float, 3>;

// Maps a table name to its JSON text; Assets writes each one to Config under that name. The ids
// chain through the tables: building 5 lists room 13, room 13 lists item 1037, and role 4 targets
// building 5 and item 1037, whose first point asks for role 4. A changed id has to be followed
// along the whole chain.
inline const std::map<std::string, std::string>& Tables() {
    static const std::map<std::string, std::string> tables = {
        {"actionConfig", R"([{"id": 1, "aniName": "sleep"}, {"id": 3, "aniName": "sit"},
            {"id": 7, "aniName": "listen"}, {"id": 8, "aniName": "write"}, {"id": 21, "aniName": "read"},
            {"id": 30, "aniName": "teach"}, {"id": 36, "aniName": "till"}, {"id": 11, "aniName": "pay"}])"},
        {"meshConfig", "[]"},
        {"roomConfig", R"([
            {"id": 2, "type": 2, "name": "bedroom", "cost": 100, "properties": [0], "itemIDs": [1001]},
            {"id": 7, "type": 7, "name": "classroom", "cost": 200, "properties": [4], "itemIDs": [1009, 1010]},
            {"id": 12, "type": 8, "name": "toilet", "cost": 50, "properties": [0], "itemIDs": [1003]},
            {"id": 13, "type": 9, "name": "shop", "cost": 300, "properties": [2], "itemIDs": [1037]}])"},
        {"itemConfig", R"([
            {"id": 1001, "name": "bed", "fileName": "Chuang_", "interactID": [],
             "points": [{"RoleId": 1, "ActionName": "1"}, {"RoleId": 1, "ActionName": "1"}],
             "datachangearray": [{"level": 1, "cost": 10, "time": 10, "price": 5},
                                 {"level": 2, "cost": 20, "time": 10, "price": 8},
                                 {"level": 3, "cost": 40, "time": 10, "price": 12}]},
            {"id": 1009, "name": "podium", "fileName": "JiangTai_CG_", "interactID": [],
             "points": [{"RoleId": 5, "ActionName": "30"}],
             "datachangearray": [{"level": 1, "cost": 10, "time": 1}, {"level": 2, "cost": 20, "time": 1}]},
            {"id": 1010, "name": "desk", "fileName": "KeZhuo_CG_", "interactID": [],
             "points": [{"RoleId": 1, "ActionName": "7,8,21"}, {"RoleId": 1, "ActionName": "7"}],
             "datachangearray": [{"level": 1, "cost": 10, "time": 30}, {"level": 2, "cost": 20, "time": 30},
                                 {"level": 3, "cost": 40, "time": 30}]},
            {"id": 1003, "name": "toilet", "fileName": "MaTong_", "interactID": [],
             "points": [{"RoleId": 0, "ActionName": "3"}],
             "datachangearray": [{"level": 1, "cost": 10, "time": 4}]},
            {"id": 1037, "name": "counter", "fileName": "ShouYinTai_", "interactID": [],
             "points": [{"RoleId": 4, "ActionName": "36", "WorkingObj": "Coins", "AfterObj": "Bag"},
                        {"RoleId": 1, "ActionName": "11"}],
             "datachangearray": [{"level": 1, "cost": 10, "time": 3}, {"level": 2, "cost": 20, "time": 3}]}])"},
        {"buildingConfig", R"([
            {"id": 2, "name": "dormitory", "cost": 500, "roomIds": [2]},
            {"id": 4, "name": "teaching", "cost": 1000, "roomIds": [7, 12]},
            {"id": 5, "name": "shop", "cost": 800, "roomIds": [13]}])"},
        {"schedule", R"([{"id": 1, "schedule": [
            {"id": 6, "name": "shopping", "impactRoomTypes": [9], "openCLoseTime": "8~20",
             "businessTime": ["8~20"]}]}])"},
        {"roleConfig", R"([
            {"id": 4, "isNeedZhaoMu": true, "name": "cashier", "guYongCost": 100, "hourCost": 10,
             "targetBuildIds": [5], "targetItemIds": [1037]},
            {"id": 5, "isNeedZhaoMu": false, "name": "teacher", "targetBuildIds": [4], "targetItemIds": [1009]}])"},
        {"mapConfig", R"([{"id": 1, "name": "QingBei"}, {"id": 2, "name": "ChuShi", "needStar": 5}])"},
        {"taskConfig", "[]"},
        {"guideConfig", "[]"},
        {"tipsConfig", R"([{"id": 4, "tips": ["tip"]}])"},
        {"eventConfig", R"([{"roomId": 13, "events": []}])"},
        {"studentActivities", R"([{"roomType": 9, "priority": 0, "targetProperties": []}])"},
        {"cardConfig", "[]"},
        {"cardBoxConfig", "[]"},
        {"sevenLoginConfig", "[]"},
        {"goodSpecialConfig", "[]"},
        {"badSpecialConfig", "[]"},
    };
    return tables;
}

// Levels and built flags live only here, not in the scene. Rooms and items stand in the same order
// as in Campus: the items of the first room 7 have levels 1, 1, 2, 0 for Podium, Desk0, Desk1,
// Desk2. The second entry with id 2, at the end of the list, is the counterpart of Dorm1.
inline json InitSave() {
    return json::parse(R"({
      "diamond": 0, "money": 1000,
      "maps": [{"id": 1, "isUnLocked": 1, "graduationNum": 0, "doubleIncomeTime": 0, "offLineHour": 10,
        "tasks": [], "taskCompletedIds": [],
        "buildings": [
          {"id": 2, "isBuilt": 1, "workers": [], "rooms": [
            {"id": 2, "isBuilt": 1, "items": [{"id": 1001, "Lv": 1}, {"id": 1001, "Lv": 0}]},
            {"id": 2, "isBuilt": 0, "items": [{"id": 1001, "Lv": 0}]},
            {"id": 2, "isBuilt": 0, "items": [{"id": 1001, "Lv": 0}]}]},
          {"id": 4, "isBuilt": 1, "workers": [], "rooms": [
            {"id": 7, "isBuilt": 1, "items": [{"id": 1009, "Lv": 1}, {"id": 1010, "Lv": 1}, {"id": 1010, "Lv": 2},
                                               {"id": 1010, "Lv": 0}]},
            {"id": 7, "isBuilt": 1, "items": [{"id": 1009, "Lv": 0}, {"id": 1010, "Lv": 3}]},
            {"id": 12, "isBuilt": 0, "items": [{"id": 1003, "Lv": 0}]}]},
          {"id": 5, "isBuilt": 0, "workers": [], "rooms": [
            {"id": 13, "isBuilt": 0, "items": [{"id": 1037, "Lv": 0}]}]},
          {"id": 2, "isBuilt": 0, "workers": [], "rooms": [
            {"id": 2, "isBuilt": 0, "items": [{"id": 1001, "Lv": 0}]}]}]}]
    })");
}

// --- Scene pieces ---

inline json At(json node, Pos p) {
    // The node arrives by value, so the caller's JSON stays unchanged, and a position it already
    // had is replaced.
    node["position"] = {p[0], p[1], p[2]};
    return node;
}

// The component refers to its two spots by child name, so "walk" and "act" must match the children
// below. The walk spot lies 1 further along z than the act spot, which stays at the point itself.
inline json PointNode(const std::string& name, int roleId, Pos p = {0, 0, 0}) {
    return At({{"name", name},
               {"components",
                {{{"type", "ItemPoint"}, {"roleId", roleId}, {"walkPoint", "walk"}, {"actPoint", "act"}}}},
               {"children", {{{"name", "walk"}, {"position", {0, 0, 1}}}, {{"name", "act"}}}}},
              p);
}

// An item with its level-1 model and one point per role id.
inline json ItemNode(const std::string& name, int id, const std::string& model, std::vector<int> pointRoles,
                     Pos p = {0, 0, 0}, json extraChildren = json::array(), json fields = json::object()) {
    // Children are added in a fixed order: the model, then the points, then the extra children.
    json children = json::array();
    // The mesh is a unit cube centred at height 0.5, so it stands on y = 0 and reaches from -0.5
    // to 0.5 along z. FX starts inactive while FX2 and FX3 start active.
    children.push_back({{"name", model},
                        {"mesh", {{"center", {0, 0.5, 0}}, {"size", {1, 1, 1}}}},
                        {"components", {{{"type", "MeshRenderer"}, {"material", "Wood"}}}},
                        {"children",
                         {{{"name", "FX"}, {"active", false}},
                          {{"name", "FX2"}},
                          {{"name", "FX3"}},
                          {{"name", "Shadow"},
                           {"components", {{{"type", "MeshRenderer"}, {"material", "Shadow_Soft"}}}}}}}});
    // Points are named Point_0, Point_1 and so on, in the order of the item's points in
    // itemConfig; the counter's {4, 1} gives Point_0 to role 4 and Point_1 to role 1. All share
    // one place at z = 0.8, just outside the model's edge at 0.5, which puts their walk spots at z
    // = 1.8.
    for (size_t i = 0; i < pointRoles.size(); ++i)
        children.push_back(PointNode("Point_" + std::to_string(i), pointRoles[i], {0, 0, 0.8f}));
    for (auto& c : extraChildren) children.push_back(c);
    // Type and id are set last, so they win over equal keys in the passed fields, while others
    // such as queuePoints are kept.
    fields["type"] = "Item";
    fields["id"] = id;
    return At({{"name", name}, {"components", {fields}}, {"children", children}}, p);
}

// The children key is left out when there are none, so a leaf is just a name.
inline json Named(const std::string& name, json children = json::array()) {
    json n = {{"name", name}};
    if (!children.empty()) n["children"] = children;
    return n;
}

// The index counts the rooms of the building whatever their type: Toilet has id 12 but index 2,
// because two rooms with id 7 come before it. It equals the room's place in the save's rooms
// array.
inline json RoomNode(const std::string& name, int id, int index, std::vector<json> items, Pos p = {0, 0, 0}) {
    json marker = Named("+HAO");
    marker["active"] = false;
    json children = json::array();
    children.push_back(Named("交互区域", {Named("inRoomGround", {marker})}));
    children.push_back(Named("环境"));
    children.push_back(Named("Tips_01"));
    // Items follow the fixed children in the order given, which has to be the order of the items
    // in the save.
    for (auto& i : items) children.push_back(i);
    json room = Named(name, children);
    room["components"] = {{{"type", "Room"}, {"id", id}, {"index", index}}};
    return At(room, p);
}

// Unlike a room's index, a building's index counts only buildings with the same id: Dorm0 and
// Dorm1 are 0 and 1, while Teach0 and Shop0 are both 0.
inline json BuildingNode(const std::string& name, int id, int index, std::vector<json> rooms,
                         Pos p = {0, 0, 0}, bool active = true) {
    auto hidden = [](const char* n) {
        json node = Named(n);
        node["active"] = false;
        return node;
    };
    json children = json::array();
    children.push_back(Named("交互区域", {Named("outRoomGround")}));
    // These four are present but inactive from the start, so a test can see them being switched
    // on.
    for (const char* n : {"Tips_01", "FXBUFF1", "FXBUFF2", "FXBUFF3"}) children.push_back(hidden(n));
    // The two groups differ on purpose: Good has a Show node and two points, Bad a single point
    // and no Show.
    children.push_back(Named("SEPoints", {Named("Good", {Named("Show"), Named("Point_0"), Named("Point_1")}),
                                          Named("Bad", {Named("Point_0")})}));
    for (auto& r : rooms) children.push_back(r);
    json b = Named(name, children);
    b["components"] = {{{"type", "Building"}, {"id", id}, {"index", index}}};
    // The key is written only for an inactive building; the others rely on being active by
    // default.
    if (!active) b["active"] = false;
    return At(b, p);
}

// Every bed starts with the level-1 model, including those saved at level 0. The two points for
// role 1 match the two in itemConfig.
inline json Bed(const std::string& name, Pos p) {
    return ItemNode(name, 1001, "Chuang_1", {1, 1}, p);
}
// Desks too are placed with the level-1 model whatever the save says, so Desk1 at level 2 needs
// the KeZhuo_CG_2 prefab to look its level, and the level 3 desk of Class1 has no prefab to change
// to.
inline json Desk(const std::string& name) {
    return ItemNode(name, 1010, "KeZhuo_CG_1", {1, 1});
}
inline json Podium() {
    return ItemNode("Podium", 1009, "JiangTai_CG_1", {5});
}

// The buildings stand 20 apart along x, at 0, 20, 40 and 60, which keeps their rooms and items
// from overlapping.
inline json Campus() {
    // The queue runs along negative z, at -2 and -4, on the other side of the counter from its
    // points at 0.8.
    json counterQueue = {
        {{"name", "Queue"},
         {"children",
          {{{"name", "P0"}, {"position", {0, 0, -2}}}, {{"name", "P1"}, {"position", {0, 0, -4}}}}}}};
    // The paths start at the counter's own node and must match the names in counterQueue.
    json counterFields = {{"queuePoints", {"Queue/P0", "Queue/P1"}}};
    return {{"name", "Environment"},
            {"children",
             {BuildingNode("Dorm0", 2, 0,
                           {RoomNode("Room0", 2, 0, {Bed("Bed0", {2, 0, 2}), Bed("Bed1", {6, 0, 2})}),
                            RoomNode("Room1", 2, 1, {Bed("Bed0", {2, 0, 6})}),
                            RoomNode("Room2", 2, 2, {Bed("Bed0", {2, 0, 8})})}),
              BuildingNode("Teach0", 4, 0,
                           {RoomNode("Class0", 7, 0, {Podium(), Desk("Desk0"), Desk("Desk1"), Desk("Desk2")}),
                            RoomNode("Class1", 7, 1, {Podium(), Desk("Desk0")}),
                            RoomNode("Toilet", 12, 2, {ItemNode("Seat", 1003, "MaTong_1", {0})})},
                           {20, 0, 0}),
              BuildingNode("Shop0", 5, 0,
                           {RoomNode("ShopRoom", 13, 0,
                                     {ItemNode("Counter", 1037, "ShouYinTai_1", {4, 1}, {0, 0, 0},
                                               counterQueue, counterFields)})},
                           {40, 0, 0}),
              BuildingNode("Dorm1", 2, 1, {RoomNode("Room0", 2, 0, {Bed("Bed0", {0, 0, 0})})}, {60, 0, 0},
                           false)}}};
}

// A model prefab with the effect children the item looks for.
inline std::string ModelPrefab(float sizeZ) {
    // Depth along z is the only size that varies. FX3 carries an offset and a scale here but not
    // in the models placed by ItemNode, so the two can be told apart after a model change.
    return json({{"name", "Model"},
                 {"mesh", {{"center", {0, 0.5, 0}}, {"size", {1, 1, sizeZ}}}},
                 {"components", {{{"type", "MeshRenderer"}, {"material", "Wood"}}}},
                 {"children",
                  {{{"name", "FX"}, {"active", false}},
                   {{"name", "FX2"}},
                   {{"name", "FX3"}, {"position", {0, 2, 0}}, {"scale", {2, 2, 2}}},
                   {{"name", "Shadow"},
                    {"components", {{{"type", "MeshRenderer"}, {"material", "Shadow_Soft"}}}}}}}})
        .dump();
}

// Prepares the asset folder a Game runs on. Later writes replace earlier ones, so the order in the
// constructor decides which text a table ends up with.
class Assets {
public:
    // `tables` replaces fixture tables by name ("cardConfig" -> its JSON text).
    explicit Assets(const std::map<std::string, std::string>& tables = {}) {
        // The copy comes first because it brings the real tables along, which the fixture's texts
        // must then overwrite.
        std::filesystem::copy(
            CAMPUS_SOURCE_ASSETS, dir_.Path() / "assets",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        for (const auto& [name, text] : Tables()) dir_.Write("assets/Config/" + name + ".json", text);
        // Runs after the defaults, so a replacement wins: a given "cardConfig" takes the place of
        // the "[]" just written. A name that Tables does not have simply becomes an additional
        // file.
        for (const auto& [name, text] : tables) dir_.Write("assets/Config/" + name + ".json", text);
        // Written after the replacements, so an "initSaveConfig" passed in `tables` has no effect.
        dir_.Write("assets/Config/initSaveConfig.json", InitSave().dump());
        // The file name is the item's fileName followed by the level, in a folder named by the
        // item id: "Chuang_" and 2 for item 1001.
        dir_.Write("assets/Prefabs/Items/1001/Chuang_2.json", ModelPrefab(2));
        dir_.Write("assets/Prefabs/Items/1010/KeZhuo_CG_2.json", ModelPrefab(1));
    }
    std::filesystem::path Root() const { return dir_.Path() / "assets"; }

private:
    // Root points into this folder, so the Assets object has to outlive whatever reads from it.
    TempDir dir_;
};

// A role of a given kind; `worksIn` makes it staff of that building.
class TestRole : public Objects::Roles::RoleBase {
    ENGINE_COMPONENT(TestRole)
public:
    bool isStaff = false;
    int wakes = 0;  // times told that something it may wait on changed
    // Only counts; the role does nothing else when woken, so tests see exactly how often it was
    // told.
    void WakeRole() override { ++wakes; }
    Constant::BuildingID workBuilding = Constant::BuildingID::Gate;
    int workIndex = 0;
    // Both outputs are filled in even for a role that is not staff; the return value alone says
    // whether they count.
    bool GetWorkBuilding(Constant::BuildingID& bId, int& bIdx) const override {
        bId = workBuilding;
        bIdx = workIndex;
        return isStaff;
    }
};

// Counts the broadcasts of an event while alive.
template <class... Args>
class EventCount {
public:
    // The handler captures this object and increments n on each broadcast, whatever the arguments
    // are.
    explicit EventCount(FEvent<Args...>& event)
        : handle_(event.Subscribe(FHandler<Args...>::Make(this, "count", [this](Args...) { ++n; }))) {}
    // Without the release, the event would go on calling a handler whose counter is gone.
    ~EventCount() { handle_->Release(); }
    int n = 0;

private:
    std::shared_ptr<IRelease> handle_;
};

// Each test gets its own asset folder and its own Game, but no scene: a test calls StartCampus, or
// places its own nodes and then calls StartManager.
class WorldTest : public ::testing::Test {
protected:
    // The assets are written before the body runs, so the folder is complete when the Game is
    // created on it. A derived fixture passes its replacement tables here.
    explicit WorldTest(const std::map<std::string, std::string>& tables = {}) : assets_(tables) {
        GameOptions options;
        options.assetsRoot = assets_.Root();
        game_ = std::make_unique<Game>(options);
    }

    engine::Engine& Engine() { return game_->Engine(); }
    engine::Node* Place(const json& desc) { return Engine().Instantiate(desc, nullptr, "fixture"); }
    // Places the campus and the manager that registers it.
    GameManager* StartCampus() {
        // The campus has to exist before the manager is added, since the manager registers what it
        // finds.
        Place(Campus());
        return StartManager();
    }
    GameManager* StartManager() {
        engine::Node* n = Engine().CreateNode("GameManager");
        return n->AddComponent<GameManager>();
    }
    // The default frame is 1/60 second, so Step(60) advances about one second. Longer waits can
    // use fewer frames with a larger dt.
    void Step(int frames = 1, float dt = 1.f / 60.f) {
        for (int i = 0; i < frames; ++i) Engine().Step(dt);
    }
    // Paths start below Environment, as in "Dorm0/Room0/Bed0". The root is used unchecked, so it
    // must have been placed first.
    engine::Node* Find(const std::string& path) { return Engine().FindNode("Environment")->Find(path); }
    template <class T>
    T* Get(const std::string& path) {
        // A missing node and a missing component both give null.
        engine::Node* n = Find(path);
        return n ? n->GetComponent<T>() : nullptr;
    }
    TestRole* AddRole(GameManager* gm, Constant::RoleID id) {
        auto* r = Engine().CreateNode("Role")->AddComponent<TestRole>();
        // The id is set before registering, so the manager never sees the role with a different
        // one.
        r->RoleId = id;
        gm->AddRole(id, r);
        return r;
    }
    Ondo::Data::GameDataManager& Data() { return Ondo::Data::GameDataManager::instance(); }

    Assets assets_;
    // Declared after assets_, so it is destroyed first and the asset folder still exists while the
    // Game shuts down.
    std::unique_ptr<Game> game_;
};

}  // namespace world_test
