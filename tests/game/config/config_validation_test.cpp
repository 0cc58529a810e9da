/*
 * Checks that content validation refuses broken tables and says exactly where the fault is. A case
 * changes a temporary copy of the real assets and returns the table, row, key and message that
 * must be reported. The parameterised test then starts a Game on that copy, runs the validator and
 * compares the ContentError with the expectation. The remaining tests cover the accepting side:
 * optional tables left empty, the report lines for sound content, and the real assets themselves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "config/ContentValidator.h"
#include "config/GameConfigManager.h"
#include "engine/core/ContentError.h"
#include "game/config/ConfigFixture.h"

using nlohmann::json;
using Ondo::Data::GameConfigManager;

namespace {

// Every case breaks one thing in a copy of the real content.
void WriteBase(const TempDir& dir) {
    // The cases edit and delete files, so they work on a copy and leave the source assets
    // untouched.
    config_test::CopyAssets(CAMPUS_SOURCE_ASSETS, dir);
}

// Where a broken table must be reported.
struct Expect {
    // Bare name, without directory or extension; the test adds "Config/" and ".json" when it
    // compares.
    std::string file;  // table name
    std::string row;   // start of the row label ("0", "2 (id 1001)"); empty: no row
    std::string key;
    std::string message;  // part of the message
};

// Tables of the copied assets, read and written by name.
struct Tables {
    // A reference, so a Tables object is usable only while the test's directory lives.
    const TempDir& dir;
    json Read(const std::string& name) const { return config_test::ReadTable(dir, name); }
    void Write(const std::string& name, const json& doc) const { config_test::WriteTable(dir, name, doc); }
    // Changes one table in place.
    void Edit(const std::string& name, const std::function<void(json&)>& edit) const {
        // The edit works on a parsed copy, and the file is replaced as a whole afterwards. If the
        // edit throws, the file stays as it was.
        json doc = Read(name);
        edit(doc);
        Write(name, doc);
    }
};

// Finds a row by its properties, so a case need not depend on fixed positions in the real content.
// If no row fits, the failure is recorded and 0 returned: the case runs on but cannot pass.
size_t FirstRow(const json& doc, const std::function<bool(const json&)>& pred) {
    for (size_t i = 0; i < doc.size(); ++i)
        if (pred(doc[i])) return i;
    ADD_FAILURE() << "no row fits the case";
    return 0;
}

// Breaking and expecting sit in one function because the expected row or key often depends on the
// content found.
struct Case {
    const char* name;
    std::function<Expect(const Tables&)> breakIt;
};

// GoogleTest finds this by the namespace of Case and uses it when printing a parameter. Without
// it, a failure would show the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The functions run inside the test, after the assets are copied, so building this array touches
// no files. A message here is a fragment, which leaves the full wording free to change.
const Case kCases[] = {
    {"malformed JSON",
     [](const Tables& t) {
         // Written as raw text, since a json value could not hold the fault: the outer array is
         // never closed. Parsing fails before there are rows, so neither row nor key is expected.
         t.dir.Write("Config/tipsConfig.json", R"([{"id": 1, "tips": ["a"]})");
         return Expect{"tipsConfig", "", "", "malformed JSON"};
     }},
    {"missing table",
     [](const Tables& t) {
         std::filesystem::remove(t.dir.Path() / "Config/sevenLoginConfig.json");
         return Expect{"sevenLoginConfig", "", "", "not found"};
     }},
    {"not an array of rows",
     [](const Tables& t) {
         // The nested braces make an object with one member, not a list, so the file is valid JSON
         // of the wrong shape.
         t.Write("guideConfig", json{{"id", 1}});
         return Expect{"guideConfig", "", "", "expected an array of rows"};
     }},
    {"a row that is not an object",
     [](const Tables& t) {
         t.Edit("mapConfig", [](json& d) { d.push_back(7); });
         // The table is read again after the edit, so its size minus one is the index of the added
         // row.
         return Expect{"mapConfig", std::to_string(t.Read("mapConfig").size() - 1), "", "expected an object"};
     }},
    {"string where a number belongs",
     [](const Tables& t) {
         t.Edit("roomConfig", [](json& d) { d[0]["cost"] = "cheap"; });
         return Expect{"roomConfig", "0", "cost", "expected a number"};
     }},
    {"fraction where an integer belongs, in a nested row",
     [](const Tables& t) {
         // The key of a nested fault is a path with indexes, which leads to the exact level and
         // column.
         t.Edit("itemConfig", [](json& d) { d[0]["datachangearray"][0]["level"] = 1.5; });
         return Expect{"itemConfig", "0", "datachangearray[0].level", "expected an integer"};
     }},
    {"number in a list of strings",
     [](const Tables& t) {
         // The first entry is valid, so the report has to point at index 1.
         t.Edit("tipsConfig", [](json& d) { d[0]["tips"] = json::array({"ok", 3}); });
         return Expect{"tipsConfig", "0", "tips[1]", "expected a string"};
     }},
    {"misspelt key",
     [](const Tables& t) {
         // Key names are case-sensitive: this differs from targetBuildIds in its first letter
         // alone, and must be refused instead of ignored.
         t.Edit("roleConfig", [](json& d) { d[0]["TargetBuildIds"] = json::array(); });
         return Expect{"roleConfig", "0", "TargetBuildIds", "unknown key"};
     }},
    {"duplicate key",
     [](const Tables& t) {
         json d = t.Read("roomConfig");
         d.push_back(d[0]);
         t.Write("roomConfig", d);
         // The later of the two equal rows is the one reported, here the copy at the end.
         return Expect{"roomConfig", std::to_string(d.size() - 1), "id", "duplicate key"};
     }},
    {"duplicate activity within a campus",
     [](const Tables& t) {
         json d = t.Read("schedule");
         // A reference into d, so the added activity is part of what gets written back.
         auto& activities = d[0]["schedule"];
         activities.push_back(activities[0]);
         t.Write("schedule", d);
         // The row is the campus, and the activity within it appears in the key. With three
         // activities before the copy, the key would be schedule[3].id.
         return Expect{"schedule", "0", "schedule[" + std::to_string(activities.size() - 1) + "].id",
                       "duplicate"};
     }},
    {"duplicate mission within a campus",
     [](const Tables& t) {
         json d = t.Read("taskConfig");
         auto& tasks = d[0]["tasks"];
         tasks.push_back(tasks[0]);
         t.Write("taskConfig", d);
         return Expect{"taskConfig", "0", "tasks[" + std::to_string(tasks.size() - 1) + "].id", "duplicate"};
     }},
    {"mission target of the wrong shape for its kind",
     [](const Tables& t) {
         json d = t.Read("taskConfig");
         // Looks for the first task of type 3; the case relies on the first campus having one.
         size_t j = 0;
         while (j < d[0]["tasks"].size() && d[0]["tasks"][j]["taskType"].get<int>() != 3) ++j;
         d[0]["tasks"][j]["targetData"] = "2,1001,2";  // an item-level mission names four numbers
         t.Write("taskConfig", d);
         return Expect{"taskConfig", "0", "tasks[" + std::to_string(j) + "].targetData", "task type 3"};
     }},
    {"mission target that is not numbers",
     [](const Tables& t) {
         // These are two parts in the right form, but neither is a number, so reading fails before
         // the count for the task type matters.
         t.Edit("taskConfig", [](json& d) { d[0]["tasks"][0]["targetData"] = "a,b"; });
         return Expect{"taskConfig", "0", "tasks[0].targetData", "does not read"};
     }},
    {"missing list the lookups walk: roomIds",
     [](const Tables& t) {
         // The key is removed, not emptied: the complaint is about absence. Other keys may be left
         // out and keep their zero values on loading.
         t.Edit("buildingConfig", [](json& d) { d[0].erase("roomIds"); });
         return Expect{"buildingConfig", "0", "roomIds", "missing list"};
     }},
    {"missing list the lookups walk: interactID",
     [](const Tables& t) {
         t.Edit("itemConfig", [](json& d) { d[0].erase("interactID"); });
         return Expect{"itemConfig", "0", "interactID", "missing list"};
     }},
    {"missing list the lookups walk: impactRoomTypes",
     [](const Tables& t) {
         t.Edit("schedule", [](json& d) { d[0]["schedule"][0].erase("impactRoomTypes"); });
         return Expect{"schedule", "0", "schedule[0].impactRoomTypes", "missing list"};
     }},
    {"missing list the lookups walk: targetBuildIds",
     [](const Tables& t) {
         t.Edit("roleConfig", [](json& d) { d[0].erase("targetBuildIds"); });
         return Expect{"roleConfig", "0", "targetBuildIds", "missing list"};
     }},
    {"item without levels",
     [](const Tables& t) {
         // Unlike the cases above, the list is present but has no entries, which is a separate
         // rule with its own message.
         t.Edit("itemConfig", [](json& d) { d[0]["datachangearray"] = json::array(); });
         return Expect{"itemConfig", "0", "datachangearray", "at least one level"};
     }},
    {"levels out of order",
     [](const Tables& t) {
         json d = t.Read("itemConfig");
         // The case needs a second level to disturb. Levels count up from 1 in list order, so
         // index 1 must hold level 2, and the 3 set here is reported against that.
         size_t row = FirstRow(d, [](const json& r) { return r["datachangearray"].size() >= 2; });
         d[row]["datachangearray"][1]["level"] = 3;
         t.Write("itemConfig", d);
         return Expect{"itemConfig", std::to_string(row), "datachangearray[1].level", "expected level 2"};
     }},
    // Tables the rules cannot do without are refused empty.
    {"empty role table",
     [](const Tables& t) {
         t.Write("roleConfig", json::array());
         // With no rows there is no label to give, so the report names the table and its key
         // column.
         return Expect{"roleConfig", "", "id", "no rows"};
     }},
    {"empty schedule table",
     [](const Tables& t) {
         t.Write("schedule", json::array());
         return Expect{"schedule", "", "id", "no rows"};
     }},
    {"empty routine table",
     [](const Tables& t) {
         t.Write("eventConfig", json::array());
         // This table is keyed by room, so the column named is roomId where the two cases above
         // have id.
         return Expect{"eventConfig", "", "roomId", "no rows"};
     }},
    {"amount past the float range",
     [](const Tables& t) {
         // A valid JSON number that fits a double but not a float, whose largest value is about
         // 3.4e38. The range must be checked before narrowing.
         t.Edit("itemConfig", [](json& d) { d[0]["datachangearray"][0]["cost"] = 1e300; });
         return Expect{"itemConfig", "0", "datachangearray[0].cost", "out of range"};
     }},
    {"negative price",
     [](const Tables& t) {
         // A negative number reads without trouble, so it takes a rule on the value, not on the
         // type, to refuse it.
         t.Edit("itemConfig", [](json& d) { d[0]["datachangearray"][0]["price"] = -5; });
         return Expect{"itemConfig", "0", "datachangearray[0].price", "must not be negative"};
     }},
    {"negative wage",
     [](const Tables& t) {
         t.Edit("roleConfig", [](json& d) { d[0]["hourCost"] = -10; });
         return Expect{"roleConfig", "0", "hourCost", "must not be negative"};
     }},
    {"key outside its enumeration",
     [](const Tables& t) {
         t.Edit("itemConfig", [](json& d) { d[0]["id"] = 999; });
         return Expect{"itemConfig", "0", "id", "999 is not a ItemID"};
     }},
    {"column outside its enumeration",
     [](const Tables& t) {
         // The enumeration check applies to ordinary columns as well as to keys; the message names
         // the enumeration concerned.
         t.Edit("roomConfig", [](json& d) { d[0]["type"] = 15; });
         return Expect{"roomConfig", "0", "type", "15 is not a RoomType"};
     }},
    {"id missing from the table it names",
     [](const Tables& t) {
         // The first building's first room disappears from the room table.
         int room = t.Read("buildingConfig")[0]["roomIds"][0];
         // The room row goes while the building still names it. The fault is therefore reported in
         // buildingConfig, where the dangling id stands, not in roomConfig.
         t.Edit("roomConfig",
                [&](json& d) { d.erase(FirstRow(d, [&](const json& r) { return r["id"] == room; })); });
         return Expect{"buildingConfig", "0", "roomIds[0]", "is not an id of roomConfig"};
     }},
    {"ActionName part that is not a number",
     [](const Tables& t) {
         json d = t.Read("itemConfig");
         // The first item may have no points, so a row that has some is looked up.
         size_t row = FirstRow(d, [](const json& r) { return !r["points"].empty(); });
         d[row]["points"][0]["ActionName"] = "sit";
         t.Write("itemConfig", d);
         return Expect{"itemConfig", std::to_string(row), "points[0].ActionName", "is not an action id"};
     }},
    {"ActionName naming no action",
     [](const Tables& t) {
         json d = t.Read("itemConfig");
         size_t row = FirstRow(d, [](const json& r) { return !r["points"].empty(); });
         // This reads as a number, so it passes the check of the previous case and fails at the
         // lookup in actionConfig.
         d[row]["points"][0]["ActionName"] = "99999";
         t.Write("itemConfig", d);
         return Expect{"itemConfig", std::to_string(row), "points[0].ActionName",
                       "not an id of actionConfig"};
     }},
    {"ActionName list not one per level",
     [](const Tables& t) {
         json d = t.Read("itemConfig");
         size_t row = FirstRow(d, [](const json& r) { return !r["points"].empty(); });
         const size_t levels = d[row]["datachangearray"].size();
         // A real action id is used, so that the length of the list is the one thing wrong.
         const std::string action = std::to_string(t.Read("actionConfig")[0]["id"].get<int>());
         std::string names = action;
         // Starting from one name and adding one per level gives one too many: an item with 2
         // levels gets 3 names.
         for (size_t i = 0; i < levels; ++i) names += "," + action;
         d[row]["points"][0]["ActionName"] = names;
         t.Write("itemConfig", d);
         return Expect{"itemConfig", std::to_string(row), "points[0].ActionName", "levels"};
     }},
    {"hour window that does not parse",
     [](const Tables& t) {
         // The hours are fine and the separator is wrong. The key is spelled as the table spells
         // it; any other spelling would be an unknown key.
         t.Edit("schedule", [](json& d) { d[0]["schedule"][0]["openCLoseTime"] = "8-17"; });
         return Expect{"schedule", "0", "schedule[0].openCLoseTime", "joined by \"~\""};
     }},
    {"award string that does not parse",
     [](const Tables& t) {
         // Three parts as required, but the type and the value are words where numbers belong.
         t.Edit("goodSpecialConfig", [](json& d) { d[0]["success"]["awardList"][0] = "money|much|text"; });
         return Expect{"goodSpecialConfig", "0", "success.awardList[0]", "type|value|description"};
     }},
    {"award of an unknown type",
     [](const Tables& t) {
         // The string splits and reads correctly, so the fault lies in the type number alone.
         t.Edit("badSpecialConfig", [](json& d) { d[0]["fail"]["awardList"][0] = "11|1|?"; });
         return Expect{"badSpecialConfig", "0", "fail.awardList[0]", "11 is not a SpecialAwardType"};
     }},
    {"empty award list",
     [](const Tables& t) {
         t.Edit("goodSpecialConfig", [](json& d) { d[0]["normal"]["awardList"] = json::array(); });
         return Expect{"goodSpecialConfig", "0", "normal.awardList", "at least one award"};
     }},
    {"property award of a bad event without students",
     [](const Tables& t) {
         // The rule concerns a combination, so both halves are set: a role other than students,
         // and an award of type 8, which changes a property.
         t.Edit("badSpecialConfig", [](json& d) {
             d[0]["roleID"] = 5;
             d[0]["fail"]["awardList"] = json::array({"8|-10|mood"});
         });
         return Expect{"badSpecialConfig", "0", "fail.awardList[0]", "students"};
     }},
    {"bad event actions not one per role",
     [](const Tables& t) {
         // Both columns are set here, so the mismatch of 3 roles and 2 actions does not depend on
         // the real row.
         t.Edit("badSpecialConfig", [](json& d) {
             d[0]["roleCount"] = 3;
             d[0]["roleActions"] = "1,2";
         });
         return Expect{"badSpecialConfig", "0", "roleActions", "2 actions for 3 roles"};
     }},
    {"a login track of six days",
     [](const Tables& t) {
         // The count belongs to the table as a whole, so no row is expected, although the last one
         // was removed.
         t.Edit("sevenLoginConfig", [](json& d) { d.erase(d.size() - 1); });
         return Expect{"sevenLoginConfig", "", "id", "needs seven"};
     }},
    {"login day 2 giving money",
     [](const Tables& t) {
         // Rows count from 0, so day 2 is row 1.
         t.Edit("sevenLoginConfig", [](json& d) {
             d[1]["rewardType"] = 0;
             d[1]["rewardId"] = json::array();
         });
         return Expect{"sevenLoginConfig", "1", "rewardType", "card shards"};
     }},
    {"login card reward of a card the table lacks",
     [](const Tables& t) {
         // The reward type is left alone, so the case relies on the seventh day already giving a
         // card.
         t.Edit("sevenLoginConfig", [](json& d) { d[6]["rewardId"] = json::array({9999}); });
         return Expect{"sevenLoginConfig", "6", "rewardId", "not in the card table"};
     }},
    {"login card reward naming no card",
     [](const Tables& t) {
         t.Edit("sevenLoginConfig", [](json& d) {
             // The type is set together with the empty list, because rewardId matters here only
             // for a reward that needs a card.
             d[3]["rewardType"] = 2;
             d[3]["rewardId"] = json::array();
         });
         return Expect{"sevenLoginConfig", "3", "rewardId", "rewardId[0]"};
     }},
    {"card chipFactor below 1",
     [](const Tables& t) {
         t.Edit("cardConfig", [](json& d) { d[0]["chipFactor"] = 0; });
         return Expect{"cardConfig", "0", "chipFactor", "at least 1"};
     }},
    {"box rarity without a card of positive weight",
     [](const Tables& t) {
         // Every epic card loses its weight; the first box that can give an epic card is at fault.
         t.Edit("cardConfig", [](json& d) {
             // The loop variable is a reference, so the weights change in the table itself. Type 2
             // is the epic rarity, and a card without a type counts as 0.
             for (auto& card : d)
                 if (card.value("type", 0) == 2) card["probWeight"] = 0;
         });
         json boxes = t.Read("cardBoxConfig");
         // A box can give an epic card either through its third weight or through a guaranteed
         // count, and boxes with no total count are passed over.
         size_t row = FirstRow(boxes, [](const json& b) {
             return b.value("totalCount", 0) > 0 &&
                    (b["odds"][2].get<int>() > 0 || b.value("shiShiCount", 0) > 0);
         });
         // The key mirrors the order of the checks: the weight is blamed first, the guarantee when
         // the weight is 0. A box with odds 70, 30, 0 and a shiShiCount of 1 is reported under
         // shiShiCount.
         return Expect{"cardBoxConfig", std::to_string(row),
                       boxes[row]["odds"][2].get<int>() > 0 ? "odds[2]" : "shiShiCount",
                       "no card of that rarity"};
     }},
    {"box odds not three weights",
     [](const Tables& t) {
         // The odds have one weight per rarity, so two of them leave a rarity without a value even
         // though they add up to 100.
         t.Edit("cardBoxConfig", [](json& d) { d[0]["odds"] = json::array({70, 30}); });
         return Expect{"cardBoxConfig", "0", "odds", "three weights"};
     }},
    {"property card target not a room type",
     [](const Tables& t) {
         // Relies on the first card being a property card, since the meaning of targetData depends
         // on attributeType.
         t.Edit("cardConfig", [](json& d) { d[0]["targetData"] = "canteen"; });
         return Expect{"cardConfig", "0", "targetData", "not a room type"};
     }},
    {"income card kind with a property",
     [](const Tables& t) {
         json cards = t.Read("cardConfig");
         // attributeType is text, so the comparison is with the string "1". This kind must stand
         // alone: a second part after a comma is refused.
         size_t row = FirstRow(cards, [](const json& c) { return c["attributeType"] == "1"; });
         cards[row]["attributeType"] = "1,2";
         t.Write("cardConfig", cards);
         return Expect{"cardConfig", std::to_string(row), "attributeType", "expected \"1\""};
     }},
    {"cost card target outside the cost kinds",
     [](const Tables& t) {
         json cards = t.Read("cardConfig");
         size_t row = FirstRow(cards, [](const json& c) { return c["attributeType"] == "2"; });
         // A number in the right form, but not one that a cost card can apply to.
         cards[row]["targetData"] = "5";
         t.Write("cardConfig", cards);
         return Expect{"cardConfig", std::to_string(row), "targetData", "not a target"};
     }},
    {"property cards of one room type for two properties",
     [](const Tables& t) {
         json cards = t.Read("cardConfig");
         size_t first = FirstRow(cards, [](const json& c) { return c["attributeType"] == "0,1"; });
         size_t other = FirstRow(cards, [](const json& c) { return c["attributeType"] == "0,0"; });
         // Two cards for different properties now share one room type. Either could come first in
         // the table, so the fault is expected at the later row, where the clash first shows.
         cards[other]["targetData"] = cards[first]["targetData"];
         t.Write("cardConfig", cards);
         return Expect{"cardConfig", std::to_string(std::max(first, other)), "attributeType",
                       "already has property cards"};
     }},
    {"box guarantees above its card count",
     [](const Tables& t) {
         // One above the total is the smallest excess: with a total of 10, the guarantee becomes
         // 11.
         t.Edit("cardBoxConfig", [](json& d) { d[1]["xiYouCount"] = d[1]["totalCount"].get<int>() + 1; });
         return Expect{"cardBoxConfig", "1", "xiYouCount", "exceed totalCount"};
     }},
    {"box odds without a positive sum",
     [](const Tables& t) {
         t.Edit("cardBoxConfig", [](json& d) {
             d[0]["totalCount"] = 0;
             // There are three weights, so the length check passes, but their sum is 0 and a
             // weighted draw would have nothing to choose from.
             d[0]["odds"] = json::array({0, 0, 0});
         });
         return Expect{"cardBoxConfig", "0", "odds", "positive sum"};
     }},
    {"box 3 missing",
     [](const Tables& t) {
         t.Edit("cardBoxConfig", [](json& d) {
             // The remaining boxes are collected in a new array, which avoids erasing from the
             // table while looping over it. A missing box has no row to point to.
             json kept = json::array();
             for (auto& b : d)
                 if (b["id"] != 3) kept.push_back(b);
             d = kept;
         });
         return Expect{"cardBoxConfig", "", "id", "box 3 is missing"};
     }},
    {"free box not box 4",
     [](const Tables& t) {
         t.Edit("cardBoxConfig", [](json& d) {
             for (auto& b : d)
                 if (b["id"] == 4) b["type"] = 2;
         });
         // The row is looked up by id, since box 4 need not be the fourth row.
         json boxes = t.Read("cardBoxConfig");
         size_t row = FirstRow(boxes, [](const json& b) { return b["id"] == 4; });
         return Expect{"cardBoxConfig", std::to_string(row), "type", "box 4 must be the free box"};
     }},
};

class ConfigValidation : public ::testing::TestWithParam<Case> {};

// The order matters: copy the assets, break the copy, then start the Game on it, so that the game
// does not see the intact tables first. A different exception type would not be caught here and
// would fail the test.
TEST_P(ConfigValidation, NamesFileRowAndKey) {
    TempDir dir;
    WriteBase(dir);
    const Expect expect = GetParam().breakIt(Tables{dir});
    Game game{GameOptions{.assetsRoot = dir.Path()}};
    try {
        Ondo::Data::ValidateContent();
        // FAIL leaves the test at once, so the check after the handler runs only when validation
        // was refused.
        FAIL() << "the broken content was accepted";
    } catch (const engine::ContentError& e) {
        SCOPED_TRACE(e.what());
        // A search instead of a comparison, because the reported file may carry a leading path.
        EXPECT_NE(e.File().find("Config/" + expect.file + ".json"), std::string::npos) << e.File();
        // "1" must not pass for "12 (id 3)": the label is the index alone or followed by the id.
        EXPECT_TRUE(e.Row() == expect.row || e.Row().rfind(expect.row + " ", 0) == 0) << e.Row();
        // The key must match exactly, the empty key of a table-wide fault included.
        EXPECT_EQ(e.Key(), expect.key);
        EXPECT_NE(std::string(e.what()).find(expect.message), std::string::npos);
    }
    // A refused load must not leave the manager marked as initialised.
    EXPECT_FALSE(GameConfigManager::IsInit());
}

// GoogleTest allows letters, digits and underscores in these names and requires them to be unique.
// "login day 2 giving money" becomes "login_day_2_giving_money", so two case names must not differ
// in punctuation alone.
INSTANTIATE_TEST_SUITE_P(ConfigBroken, ConfigValidation, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

TEST(ConfigValidationReport, FeaturesACampusCanDoWithoutMayHaveEmptyTables) {
    TempDir dir;
    WriteBase(dir);
    // Written as empty arrays, not deleted: a missing file is still an error, as the second case
    // above shows.
    for (const char* table : {"meshConfig", "taskConfig", "guideConfig", "tipsConfig", "cardConfig", "cardBoxConfig",
                              "sevenLoginConfig", "goodSpecialConfig", "badSpecialConfig"})
        config_test::WriteTable(dir, table, json::array());
    json init = config_test::ReadTable(dir, "initSaveConfig");
    // The card table is now empty, so the starting save is written without its card entry too.
    init.erase("CardSaveDic");
    config_test::WriteTable(dir, "initSaveConfig", init);
    Game game{GameOptions{.assetsRoot = dir.Path()}};
    EXPECT_NO_THROW(Ondo::Data::ValidateContent());
}

TEST(ConfigValidationReport, SoundContentReportsWhatWasChecked) {
    TempDir dir;
    config_test::WriteFixture(dir);
    Game game{GameOptions{.assetsRoot = dir.Path()}};
    // The fixture holds tables only: run the table check alone.
    std::vector<Ondo::Data::ContentCheck> checks{Ondo::Data::ContentChecks().front()};
    auto lines = Ondo::Data::ValidateContent(checks);
    ASSERT_EQ(lines.size(), 1u);
    // The row total belongs to the fixture, so adding or removing a fixture row means changing
    // this number.
    EXPECT_NE(lines[0].find("18 tables, 46 rows"), std::string::npos) << lines[0];
    EXPECT_TRUE(GameConfigManager::IsInit());

    // Appended checks run after the tables and add their lines.
    checks.push_back({"extra", [] { return std::string("extra: fine"); }});
    // Validation runs a second time on the same Game, so loading has to be repeatable and must not
    // carry lines over from the first run.
    lines = Ondo::Data::ValidateContent(checks);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "extra: fine");
}

TEST(ConfigRealContent, LoadsAndValidates) {
    // Uses the source assets directly, without a copy, since nothing in this test writes to them.
    Game game{GameOptions{.assetsRoot = CAMPUS_SOURCE_ASSETS}};
    auto lines = Ondo::Data::ValidateContent();
    ASSERT_FALSE(lines.empty());
    // The row count is left out here, so the real content can grow without breaking the test; a
    // new table would still need this number changed.
    EXPECT_NE(lines[0].find("18 tables"), std::string::npos) << lines[0];
    EXPECT_TRUE(GameConfigManager::IsInit());
}

}  // namespace
