/*
 * Exercises the tool that edits the initial save: it loads the save into a mirror, appends a
 * campus read from a scene and writes the result back. Most of the tests run on a temporary assets
 * folder with a hand-written save and scenes, and compare either whole documents as JSON or only
 * the Shape, the nested ids of buildings, rooms and items in order. The last test runs on the
 * shipped assets and holds the save against the placed campus scenes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "foundation/Game.h"
#include "state/InitSaveProductor.h"
#include "state/SaveData.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "world/WorldObjects.h"

using nlohmann::json;

namespace {

// A played-looking initial save: filled missions, mixed built flags, fields the tool drops.
constexpr const char* kInitSave = R"({
  "diamond": 30, "money": 77, "offLineTime": "5249999999999999999", "offLineHour": 5, "guideStepId": 4,
  "maps": [
    {"id": 1, "money": 1234.5, "isUnLocked": 1, "graduationNum": 7, "doubleIncomeTime": 60,
     "doubleIncomeAdTimes": 2, "doubleIncomeDate": "2026-01-02", "offLineTime": "x", "offLineHour": 9,
     "students": [{"registerUid": 5, "property": [1, 2, 3, 4, 5], "sex": 1}], "offLineSecond": 3,
     "buildings": [
       {"id": 1, "isBuilt": 1, "workers": [11, 11],
        "rooms": [{"id": 1, "isBuilt": 1, "items": [{"id": 1034, "Lv": 3}]}]},
       {"id": 2, "isBuilt": -1, "workers": [],
        "rooms": [{"id": 2, "isBuilt": 0, "items": [{"id": 1001, "Lv": 0}, {"id": 1001, "Lv": 2}]},
                  {"id": 5, "isBuilt": -1, "items": []}]}],
     "tasks": [{"id": 12, "value": 3}, {"id": -1, "value": -1}, {"id": 0, "value": 0}],
     "taskCompletedIds": [4, 9]},
    {"id": 2, "money": 0, "isUnLocked": 0, "graduationNum": 0, "doubleIncomeTime": 0,
     "buildings": [{"id": 0, "isBuilt": 0, "workers": [], "rooms": []}], "tasks": [], "taskCompletedIds": []}],
  "CardSaveDic": {"3": {"curChip": 1, "curLv": 2}}, "lastLoginDate": "2026-01-02", "loginDays": 2
})";

// What the tool writes back: missions emptied, flags 1/0, everything it does not mirror at the defaults.
constexpr const char* kWritten = R"({
  "diamond": 30, "money": -1, "offLineTime": "", "offLineHour": 0, "guideStepId": -1,
  "maps": [
    {"id": 1, "money": 1234.5, "isUnLocked": 1, "graduationNum": 7, "doubleIncomeTime": 60,
     "doubleIncomeAdTimes": -1, "doubleIncomeDate": "", "offLineTime": "", "offLineHour": -1,
     "students": [], "offLineSecond": 0,
     "buildings": [
       {"id": 1, "isBuilt": 1, "workers": [11, 11],
        "rooms": [{"id": 1, "isBuilt": 1, "items": [{"id": 1034, "Lv": 3}]}]},
       {"id": 2, "isBuilt": 0, "workers": [],
        "rooms": [{"id": 2, "isBuilt": 0, "items": [{"id": 1001, "Lv": 0}, {"id": 1001, "Lv": 2}]},
                  {"id": 5, "isBuilt": 0, "items": []}]}],
     "tasks": [{"id": -1, "value": -1}, {"id": -1, "value": -1}, {"id": -1, "value": -1}],
     "taskCompletedIds": [4, 9]},
    {"id": 2, "money": 0, "isUnLocked": 0, "graduationNum": 0, "doubleIncomeTime": 0,
     "doubleIncomeAdTimes": -1, "doubleIncomeDate": "", "offLineTime": "", "offLineHour": -1,
     "students": [], "offLineSecond": 0,
     "buildings": [{"id": 0, "isBuilt": 0, "workers": [], "rooms": []}], "tasks": [], "taskCompletedIds": []}],
  "CardSaveDic": {}, "CardBoxSaveDic": {}, "lastOpenCardDate": "", "lastLoginDate": "", "loginDays": 0
})";

// A campus layout exercising tree order (through grouping nodes), lists given as paths, and a
// building placed from a prefab (its own rooms first, then the ones the instance adds).
constexpr const char* kEnvironment = R"js({"name": "Environment", "children": [
  {"name": "Gate", "components": [{"type": "Building", "id": 0, "index": 0}], "children": [
    {"name": "Toilet", "components": [{"type": "Room", "id": 12, "index": 0}], "children": [
      {"name": "MaTong", "components": [{"type": "Item", "id": 1003}]}]}]},
  {"name": "Row1", "children": [
    {"name": "DormA", "components": [{"type": "Building", "id": 2, "index": 0}], "children": [
      {"name": "Floor1", "children": [
        {"name": "Bed1", "components": [{"type": "Room", "id": 2, "index": 0}], "children": [
          {"name": "Bed", "components": [{"type": "Item", "id": 1001}]},
          {"name": "Bed (1)", "components": [{"type": "Item", "id": 1001}]},
          {"name": "Air", "components": [{"type": "Item", "id": 1004}]}]},
        {"name": "Water", "components": [{"type": "Room", "id": 5, "index": 1}], "children": [
          {"name": "Tap", "components": [{"type": "Item", "id": 1007}]}]}]}]},
    {"name": "DormB", "components": [{"type": "Building", "id": 2, "index": 1, "rooms": ["Second", "First"]}],
     "children": [
      {"name": "First", "components": [{"type": "Room", "id": 2, "index": 1}], "children": [
        {"name": "Bed", "components": [{"type": "Item", "id": 1001}]}]},
      {"name": "Second", "components": [{"type": "Room", "id": 4, "index": 0, "items": ["M/W2", "M/W1"]}],
       "children": [{"name": "M", "children": [
        {"name": "W1", "components": [{"type": "Item", "id": 1008}]},
        {"name": "W2", "components": [{"type": "Item", "id": 1006}]}]}]}]}]},
  {"prefab": "Prefabs/TestShop", "name": "Shop", "children": [
    {"name": "Extra", "components": [{"type": "Room", "id": 13, "index": 1}]}]}
]})js";

// The prefab brings building 5 with one room holding item 1037. The Shop instance in kEnvironment
// adds a second room 13 without items, so the campus lists this building as [5, [[13, [1037]],
// [13, []]]].
constexpr const char* kShopPrefab = R"js({"name": "ShopTemplate",
  "components": [{"type": "Building", "id": 5, "index": 0}],
  "children": [{"name": "Hall", "components": [{"type": "Room", "id": 13, "index": 0}], "children": [
    {"name": "Till", "components": [{"type": "Item", "id": 1037}]}]}]})js";

// [[building id, [[room id, [item ids]]...]]...]: the part of a campus that must follow the scene.
json Shape(const MapStruct& m) {
    // json::array() makes an empty list compare as [], where a default json would stay null. The
    // mirror's ids are cast to int so that the result compares with parsed literals and with the
    // other overloads.
    json out = json::array();
    for (const auto& b : m.buildings) {
        json rooms = json::array();
        for (const auto& r : b.rooms) {
            json items = json::array();
            for (const auto& i : r.items) items.push_back(static_cast<int>(i.id));
            // A braced list turns into an object only if its elements are pairs led by strings, so
            // id and items stay a two-element array.
            rooms.push_back({static_cast<int>(r.id), items});
        }
        out.push_back({static_cast<int>(b.id), rooms});
    }
    return out;
}

json Shape(const Ondo::Data::MapData& m) {
    // Has to build the same nesting as the other overloads, or the shapes could not be equal; the
    // ids of a parsed save need no cast.
    json out = json::array();
    for (const auto& b : m.buildings) {
        json rooms = json::array();
        for (const auto& r : b.rooms) {
            json items = json::array();
            for (const auto& i : r.items) items.push_back(i.id);
            rooms.push_back({r.id, items});
        }
        out.push_back({b.id, rooms});
    }
    return out;
}

// The same shape read from the placed objects.
json Shape(engine::Node* environment) {
    // Rooms and items come from the lists the placed components hold. An entry that does not
    // resolve becomes null, which the shape of a save does not contain, so a broken reference
    // makes the comparison fail at its position.
    json out = json::array();
    for (Objects::Building* b : Objects::CollectBuildings(environment)) {
        json rooms = json::array();
        for (auto&& r : b->rooms) {
            if (!r) {
                rooms.push_back(nullptr);
                continue;
            }
            json items = json::array();
            for (auto&& i : r->items) items.push_back(i ? json(static_cast<int>(i->id)) : json(nullptr));
            rooms.push_back({static_cast<int>(r->id), items});
        }
        out.push_back({static_cast<int>(b->id), rooms});
    }
    return out;
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the tool on its own assets folder: a start scene without nodes, the initial save above and
// the scenes a test writes. Members are destroyed in reverse order, so the game goes before the
// folder it reads from. productor_ is constructed before the constructor body creates the game, so
// only its methods may need one.
class InitSaveTest : public ::testing::Test {
protected:
    InitSaveTest() {
        dir_.Write("scenes/build.json", R"(["Start"])");
        dir_.Write("scenes/Start.json", R"({"nodes": []})");
        dir_.Write("Config/initSaveConfig.json", kInitSave);
        GameOptions options;
        options.assetsRoot = dir_.Path();
        game_ = std::make_unique<Game>(options);
    }
    // A scene file "scenes/<name>.json" with these root nodes.
    void WriteScene(const std::string& name, const std::string& roots) {
        // roots is a comma-separated list of node objects without the brackets. These scenes are
        // written after the game is created and are not listed in build.json; the tool opens them
        // by name.
        dir_.Write("scenes/" + name + ".json", "{\"nodes\": [" + roots + "]}");
    }

    TempDir dir_;
    std::unique_ptr<Game> game_;
    InitSaveProductor productor_;
};

TEST_F(InitSaveTest, RoundTripEmptiesMissionsNormalisesFlagsAndKeepsTheRest) {
    ASSERT_TRUE(productor_.LoadInitJson());
    ASSERT_EQ(productor_.data.maps.size(), 2u);
    // The mission slots keep their number: three are loaded and three are written, each as id -1
    // and value -1.
    EXPECT_EQ(productor_.data.maps[0].tasks.size(), 3u);
    EXPECT_TRUE(productor_.data.maps[0].students.empty());  // the mirror leaves them empty

    // Without a path the file lands beside the initial save.
    ASSERT_TRUE(productor_.SaveInitJson());
    auto written = Ondo::Data::ParseSaveData(ReadFile(dir_.Path() / "Config/newInitConfig.json"));
    ASSERT_TRUE(written);
    // Both sides pass through ParseSaveData and SaveDataToJson, so the layout of the file does not
    // matter, only its values. Building 2 and room 5 show the flag rule: they have isBuilt -1 and
    // are expected as 0.
    EXPECT_EQ(Ondo::Data::SaveDataToJson(*written),
              Ondo::Data::SaveDataToJson(*Ondo::Data::ParseSaveData(kWritten)));

    // The written file loads back into the same mirror.
    dir_.Write("Config/initSaveConfig.json", ReadFile(dir_.Path() / "Config/newInitConfig.json"));
    // A separate instance, so nothing left from the first load can hide a value that the written
    // file lacks.
    InitSaveProductor again;
    ASSERT_TRUE(again.LoadInitJson());
    EXPECT_EQ(Ondo::Data::SaveDataToJson(again.BuildInitSave()), Ondo::Data::SaveDataToJson(*written));
}

TEST_F(InitSaveTest, UnreadableInitialSaveOrTargetFailsWithoutChanges) {
    // The fixture's save has diamond 30, so 99 still being there at the end shows that none of the
    // three failed loads replaced it.
    productor_.data.diamond = 99;
    // The first text is valid JSON with a number where the list of campuses belongs, the second is
    // no JSON; both have to end in the same logged message.
    for (const char* text : {"{\"maps\": 3}", "not json"}) {
        dir_.Write("Config/initSaveConfig.json", text);
        LogCapture log;
        EXPECT_FALSE(productor_.LoadInitJson()) << text;
        EXPECT_TRUE(log.Contains("初始存档无法解析")) << text;
    }
    std::filesystem::remove(dir_.Path() / "Config/initSaveConfig.json");
    EXPECT_FALSE(productor_.LoadInitJson());
    EXPECT_EQ(productor_.data.diamond, 99);

    // A folder where the file should go.
    std::filesystem::create_directories(dir_.Path() / "taken");
    // The path names an existing folder, so the file cannot be opened for writing and the call has
    // to return false.
    EXPECT_FALSE(productor_.SaveInitJson(dir_.Path() / "taken"));
}

TEST_F(InitSaveTest, SceneWithoutEnvironmentLeavesTheMirrorUnchanged) {
    ASSERT_TRUE(productor_.LoadInitJson());
    // The scene does hold a building, but under a root named Elsewhere, which is not read.
    WriteScene(
        "Bare",
        R"({"name": "Elsewhere", "children": [{"name": "Gate", "components": [{"type": "Building", "id": 0}]}]})");
    const auto before = Ondo::Data::SaveDataToJson(productor_.BuildInitSave());
    EXPECT_EQ(productor_.LoadSceneData("Bare"), InitSaveProductor::SceneResult::NoEnvironment);
    EXPECT_EQ(Ondo::Data::SaveDataToJson(productor_.BuildInitSave()), before);
}

TEST_F(InitSaveTest, SceneCampusIsAppendedInSceneOrderWithNewCampusValues) {
    ASSERT_TRUE(productor_.LoadInitJson());
    dir_.Write("Prefabs/TestShop.json", kShopPrefab);
    // The other root in front shows that Environment is found by name and not by being first; the
    // trailing comma joins the two into one list.
    WriteScene("Campus", std::string(R"({"name": "GameManager"},)") + kEnvironment);
    ASSERT_EQ(productor_.LoadSceneData("Campus"), InitSaveProductor::SceneResult::Appended);

    ASSERT_EQ(productor_.data.maps.size(), 3u);
    // Appended behind the two loaded campuses. Its id is Default, not the next free number.
    const MapStruct& m = productor_.data.maps[2];
    EXPECT_EQ(m.id, Constant::MapID::Default);
    EXPECT_EQ(m.money, 1000);
    EXPECT_FALSE(m.isUnLocked);
    EXPECT_EQ(m.graduationNum, 0);
    EXPECT_EQ(m.doubleIncomeTime, 0);
    EXPECT_TRUE(m.tasks.empty());
    EXPECT_TRUE(m.taskCompletedIds.empty());
    // Without lists the tree gives the order: the first dormitory reaches rooms 2 and 5 through
    // the grouping node Floor1. The second names its rooms as Second, First and the items as M/W2,
    // M/W1, so room 4 comes before 2 and 1006 before 1008, against the tree.
    EXPECT_EQ(Shape(m), json::parse(R"([[0, [[12, [1003]]]],
                                        [2, [[2, [1001, 1001, 1004]], [5, [1007]]]],
                                        [2, [[4, [1006, 1008]], [2, [1001]]]],
                                        [5, [[13, [1037]], [13, []]]]])"));
    for (const auto& b : m.buildings) {
        EXPECT_FALSE(b.isBuilt);
        EXPECT_TRUE(b.workers.empty());
        for (const auto& r : b.rooms) {
            EXPECT_FALSE(r.isBuilt);
            for (const auto& i : r.items) EXPECT_EQ(i.lv, 0);
        }
    }
}

TEST_F(InitSaveTest, MissingItemInARoomListIsReported) {
    // Created before the load so that it catches the message. Its path reads building id 2, index
    // 0, room id 5, index 1; Tap resolves, while Gone names no node in Water.
    LogCapture log;
    WriteScene("Broken", R"({"name": "Environment", "children": [
      {"name": "Dorm", "components": [{"type": "Building", "id": 2, "index": 0}], "children": [
        {"name": "Bed1", "components": [{"type": "Room", "id": 2, "index": 0}]},
        {"name": "Water", "components": [{"type": "Room", "id": 5, "index": 1, "items": ["Tap", "Gone"]}],
         "children": [{"name": "Tap", "components": [{"type": "Item", "id": 1007}]}]}]}]})");
    EXPECT_EQ(productor_.LoadSceneData("Broken"), InitSaveProductor::SceneResult::Incomplete);
    EXPECT_TRUE(log.Contains("物品为空：2->0->5->1"));
}

// The scene's root "Environment" placed by the engine, so the lists are the game's own.
engine::Node* InstantiateEnvironment(Game& game, const std::string& scene) {
    // Places only that one root, without a parent, and leaves the rest of the scene out. Returns
    // null if no root has the name; the caller destroys the node.
    auto& resources = game.Engine().GetResources();
    auto doc = resources.LoadJson("scenes/" + scene);
    for (const auto& desc : doc->at("nodes"))
        if (desc.value("name", "") == "Environment")
            return game.Engine().Instantiate(desc, nullptr, resources.DisplayName("scenes/" + scene));
    return nullptr;
}

// The shipped initial save must describe the shipped campus scenes: saved records are matched to
// placed objects by position, so a building, room or item out of step addresses the wrong record.
TEST(InitSaveShipped, AgreesWithTheCampusScenes) {
    Game game;
    auto& resources = game.Engine().GetResources();
    auto text = resources.TryLoadText(InitSaveProductor::kInitSavePath);
    ASSERT_TRUE(text) << "no " << InitSaveProductor::kInitSavePath;
    std::string error;
    auto init = Ondo::Data::ParseSaveData(*text, &error);
    ASSERT_TRUE(init) << error;
    ASSERT_FALSE(init->maps.empty());

    auto build = resources.LoadJson("scenes/build");
    std::set<int> campuses;
    for (const auto& map : init->maps) {
        SCOPED_TRACE("campus " + std::to_string(map.id));
        // insert reports false for an id already seen; the set is read again at the end to find
        // scenes without a campus.
        EXPECT_TRUE(campuses.insert(map.id).second) << "campus twice";
        // A campus's id is its scene's build index.
        ASSERT_GT(map.id, 0);
        // Asserted, not just expected, because the id is used as an index right below. Entry 0 is
        // not a campus, so the last loop starts at 1 as well.
        ASSERT_LT(map.id, static_cast<int>(build->size()));
        engine::Node* env = InstantiateEnvironment(game, (*build)[map.id].get<std::string>());
        ASSERT_NE(env, nullptr);

        EXPECT_EQ(Shape(map), Shape(env));
        std::map<int, int> rank;
        for (Objects::Building* b : Objects::CollectBuildings(env)) {
            // index counts the buildings of one id in collection order: two dormitories must carry
            // 0 and 1, even with other buildings between them.
            EXPECT_EQ(b->index, rank[static_cast<int>(b->id)]++) << "building " << static_cast<int>(b->id);
            int position = 0;
            for (auto&& r : b->rooms)
                if (r) {
                    // Rooms are counted across their ids: a room 4 followed by a room 2 must carry
                    // 0 and 1. An unresolved room does not advance the count, but the shape
                    // comparison above has already failed for it.
                    EXPECT_EQ(r->index, position++) << "room of " << static_cast<int>(b->id);
                }
        }
        // Removed before the next campus is placed, so the environments do not pile up in the same
        // game.
        game.Engine().DestroyImmediate(env);
    }
    // Every campus scene has its campus.
    for (int id = 1; id < static_cast<int>(build->size()); ++id)
        EXPECT_TRUE(campuses.count(id))
            << (*build)[id].get<std::string>() << " has no campus in the initial save";
}

}  // namespace
