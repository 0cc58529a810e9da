/*
 * Supplies config tests with JSON tables on disk that they can load or change first. FixtureTables
 * holds the text of each table under its file name, and WriteFixture writes them all into a
 * TempDir; CopyAssets fills one from an existing assets tree instead. One of the two has to come
 * before ReadTable, which parses a single table so that a test can alter it and hand it to
 * WriteTable. The fixture map is const, so changes live only in the folder the caller passes in.
 */
#pragma once
// A small complete set of the eighteen config tables, written into a temporary assets folder.
// Ids are deliberately out of numeric order, so that anything sorting by key instead of keeping the
// file order shows up.
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "support/TempDir.h"

namespace config_test {

// Returns a reference to one map that is built on the first call and shared by all callers. The
// keys are file names without extension; the map sorts them, but the row order that matters lies
// inside each text and is untouched.
inline const std::map<std::string, std::string>& FixtureTables() {
    // The rows refer to each other by id, so an id has to be changed everywhere at once. Building
    // 4 lists rooms 7 and 12, room 7 lists items 1010, 1020 and 1021, and roles, tasks and events
    // name buildings and items again. Some rows leave out fields or repeat an id, such as building
    // 0 without a cost and role 8 with building 2 twice, so a reader of these tables has to cope
    // with both.
    static const std::map<std::string, std::string> tables = {
        {"actionConfig", R"([{"id": 2, "aniName": "sit", "aniLoop": true}, {"id": 1, "aniName": "stand"}])"},
        {"meshConfig", R"([{"id": 1, "markName": "m", "names": ["a", "b"]}])"},
        // Toilet 12, bedroom 2, classroom 7, canteen 6.
        {"roomConfig", R"([
            {"id": 12, "type": 8, "name": "toilet", "cost": 50, "properties": [0], "itemIDs": [1003]},
            {"id": 2, "type": 2, "name": "bedroom", "cost": 100.5, "properties": [0, 3], "itemIDs": [1001]},
            {"id": 7, "type": 7, "name": "classroom", "cost": 200, "properties": [4],
             "itemIDs": [1010, 1020, 1021]},
            {"id": 6, "type": 6, "name": "canteen", "cost": 300, "properties": [1], "itemIDs": []}])"},
        // 1020 and 1021 boost the desk 1010; 1021 also boosts other air conditioners.
        {"itemConfig", R"([
            {"id": 1010, "name": "desk", "interactID": [], "points": [{"RoleId": 1, "ActionName": "2,1"}],
             "datachangearray": [
                {"level": 1, "valueIds": [4], "values": [3], "cost": 10, "time": 30, "price": 1},
                {"level": 2, "valueIds": [4], "values": [5], "cost": 20, "time": 40, "price": 2}]},
            {"id": 1020, "name": "blackboard", "interactID": [1010], "points": [],
             "datachangearray": [{"level": 1, "time": 5}, {"level": 2, "time": 7}]},
            {"id": 1021, "name": "air conditioner", "interactID": [1010, 1021], "points": [],
             "datachangearray": [{"level": 1, "time": 2}, {"level": 2, "time": 3}]},
            {"id": 1001, "name": "bed", "interactID": [], "points": [{"RoleId": 1, "ActionName": "1"}],
             "datachangearray": [{"level": 1, "valueIds": [-1], "values": [0], "time": 10}]},
            {"id": 1003, "name": "toilet", "interactID": [], "points": [{"RoleId": 0, "ActionName": "1"}],
             "datachangearray": [{"level": 1, "time": 4}]}])"},
        {"buildingConfig", R"([
            {"id": 4, "name": "teaching", "cost": 1000, "roomIds": [7, 12], "properties": [4]},
            {"id": 2, "name": "dormitory", "cost": 500, "roomIds": [2]},
            {"id": 3, "name": "canteen", "cost": 800, "roomIds": [6]},
            {"id": 0, "name": "gate", "roomIds": []}])"},
        // Campus 1 lists the classroom type (7) in two activities; the first in file order has the
        // larger id.
        {"schedule", R"([
            {"id": 1, "schedule": [
                {"id": 5, "name": "class", "impactRoomTypes": [7], "openCLoseTime": "8~17",
                 "businessTime": ["8~12", "13~17"]},
                {"id": 3, "name": "sleep", "impactRoomTypes": [2], "openCLoseTime": "22~6",
                 "businessTime": ["22~6"]},
                {"id": 1, "name": "wash", "impactRoomTypes": [8, 7], "openCLoseTime": "0~24",
                 "businessTime": ["0~24"]}]},
            {"id": 2, "schedule": [
                {"id": 5, "name": "class2", "impactRoomTypes": [8], "openCLoseTime": "9~18", "businessTime": []}]}])"},
        {"roleConfig", R"([
            {"id": 5, "isNeedZhaoMu": false, "name": "teacher", "targetBuildIds": [4], "targetItemIds": [1010]},
            {"id": 8, "isNeedZhaoMu": true, "name": "dorm manager", "hourCost": 3, "targetBuildIds": [2, 2],
             "targetItemIds": []},
            {"id": 3, "isNeedZhaoMu": true, "name": "clerk", "guYongCost": 100, "targetBuildIds": [4, 2],
             "targetItemIds": []}])"},
        {"mapConfig", R"([{"id": 2, "name": "ChuShi", "needStar": 5, "unlockCost": 10000},
                          {"id": 1, "name": "QingBei"}])"},
        {"taskConfig", R"([
            {"id": 1, "tasks": [{"id": 11, "taskType": 1, "targetData": "4,1"},
                                {"id": 10, "taskType": 3, "targetData": "2,1001,2,2"}]},
            {"id": 2, "tasks": [{"id": 20, "taskType": 7, "targetData": "2", "awardType": 1, "awardValue": 50}]}])"},
        {"guideConfig", R"([{"id": 1, "steps": [{"guideType": "Dialog", "data": ["hello"]}]}])"},
        {"tipsConfig", R"([{"id": 4, "tips": ["tip a", "tip b"]}, {"id": 0, "tips": ["clean"]}])"},
        {"eventConfig", R"([
            {"roomId": 7, "roomGetType": 0, "isHaveIdle": true, "startTargetItemIds": [1010],
             "events": [{"targetItemId": 1010, "useCount": 1, "itemGetType": 2, "successTarget": 1020,
                         "failedTarget": 0, "conditionType": 5, "headUIType": 1, "addValueType": 4}]}])"},
        {"studentActivities",
         R"([{"roomType": 7, "priority": 2, "targetProperties": [4], "roomLimitType": 1}])"},
        {"cardConfig", R"([
            {"id": 3, "type": 2, "name": "epic", "attributeBase": 0.2, "attributeAdd": 0.1, "chipFactor": 3,
             "probWeight": 1, "attributeType": "1", "targetData": "6,1"},
            {"id": 1, "type": 0, "name": "plain", "chipFactor": 1, "probWeight": 10, "attributeType": "0,4",
             "targetData": "7"},
            {"id": 2, "type": 1, "name": "rare", "chipFactor": 2, "probWeight": 5, "attributeType": "3",
             "targetData": "0"}])"},
        {"cardBoxConfig", R"([
            {"id": 1, "type": 0, "name": "box", "costCount": 60, "costAdCount": 3, "totalCount": 5, "xiYouCount": 1,
             "shiShiCount": 0, "time": [2], "odds": [70, 25, 5]},
            {"id": 2, "type": 1, "name": "box2", "costCount": 90, "totalCount": 1, "time": [1], "odds": [1, 1, 0]},
            {"id": 3, "type": 2, "name": "box3", "costCount": 120, "totalCount": 1, "time": [1], "odds": [0, 1, 1]},
            {"id": 4, "type": 3, "name": "free", "totalCount": 2, "time": [300, 600], "odds": [100, 0, 0]}])"},
        {"sevenLoginConfig", R"([{"id": 1, "rewardType": 1, "rewardId": [], "count": 100},
            {"id": 2, "rewardType": 2, "rewardId": [1], "count": 3}, {"id": 3, "rewardType": 0, "rewardId": [], "count": 10},
            {"id": 4, "rewardType": 0, "rewardId": [], "count": 20}, {"id": 5, "rewardType": 1, "rewardId": [], "count": 5},
            {"id": 6, "rewardType": 0, "rewardId": [], "count": 30}, {"id": 7, "rewardType": 2, "rewardId": [3], "count": 2}])"},
        {"goodSpecialConfig", R"([
            {"id": 1, "buildingIds": [3, 2],
             "normal": {"title": "t", "imageId": 1, "awardList": ["0|0|"]},
             "success": {"title": "s", "awardList": ["4|1.5|money {value}", "5|2|faster"]},
             "fail": {"title": "f", "awardList": ["0|0|"]}}])"},
        {"badSpecialConfig", R"([
            {"id": 1, "roleID": 1, "roleCount": 2, "buildingId": 4, "roleActions": "1,2",
             "normal": {"awardList": ["0|0|"]},
             "success": {"awardList": ["1|0.5|+{value}{img}"]},
             "fail": {"awardList": ["8|-10|mood"]}}])"},
    };
    return tables;
}

// An assets folder holding the fixture tables (and an empty scene list).
inline void WriteFixture(const TempDir& dir) {
    // The key becomes the file name, so "roomConfig" lands in Config/roomConfig.json, the same
    // path ReadTable and WriteTable build. A new table needs only an entry in the map.
    for (const auto& [name, text] : FixtureTables()) dir.Write("Config/" + name + ".json", text);
    // An empty JSON array, so the file is there and parses but names no scenes.
    dir.Write("scenes/build.json", "[]");
}

// An assets folder copied from the real tree.
inline void CopyAssets(const std::filesystem::path& from, const TempDir& dir) {
    // Recursive, because without it the contents of subfolders such as Config would be left
    // behind. Files already in the target are overwritten where the names match and otherwise
    // stay. This form of copy throws on failure, for instance when the source folder is missing,
    // so a test stops here and not later on half a tree.
    std::filesystem::copy(
        from, dir.Path(),
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

// Returns a document of its own: editing it changes nothing on disk until it goes through
// WriteTable.
inline nlohmann::json ReadTable(const TempDir& dir, const std::string& name) {
    std::ifstream in(dir.Path() / "Config" / (name + ".json"));
    // A table that does not exist leaves the stream unreadable, and parse then throws instead of
    // returning an empty document. A mistyped name therefore shows at once.
    return nlohmann::json::parse(in);
}

// Replaces the whole table, so doc should be the full array from ReadTable with the edits made,
// not just the changed rows.
inline void WriteTable(const TempDir& dir, const std::string& name, const nlohmann::json& doc) {
    // Arrays keep their order through parse and dump, so the file order of the rows survives an
    // edit. The keys inside an object come out sorted by name, which makes no difference to a
    // reader that looks fields up by key.
    dir.Write("Config/" + name + ".json", doc.dump(2));
}

}  // namespace config_test
