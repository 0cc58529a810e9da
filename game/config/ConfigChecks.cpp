/*
 * Walks the loaded tables one after another and throws at the first value that breaks a rule, so
 * the order in CheckConfigTables decides which of several faults is reported. A typical check
 * builds a RowPlace for the row, tests numbers against an enumeration and then against the index
 * of another table, and gives a key path to Fail, which does not return. RequireList works on the
 * raw JSON, because in the row structs an absent list and an empty one look alike. Lookups reach
 * across tables, so the tables and their indexes have to be filled before the first check.
 */
#include "config/ConfigChecks.h"
#include "config/ConfigRules.h"

#include "config/CardChecks.h"

#include <initializer_list>
#include <numeric>
#include <string>
#include <utility>

#include "config/ConfigParse.h"
#include "config/ConfigReader.h"
#include "config/GameConfigManager.h"
#include "foundation/Constant.h"

namespace Ondo::Data {

namespace {

// Builds one step of a key path. Nested calls join such steps with dots, as in
// "schedule[1].businessTime[0]", so a message points at the exact cell.
std::string At(const std::string& key, size_t i) {
    return key + "[" + std::to_string(i) + "]";
}

// Enum columns are held as plain int, so a number outside the enumeration is caught here and not
// when the row is read. The enumeration's name is passed as text for the message.
template <class E>
void CheckEnum(const RowPlace& place, const std::string& key, int value, const char* enumName) {
    if (!Constant::IsValid<E>(value)) place.Fail(key, std::to_string(value) + " is not a " + enumName);
}

// Stops at the first bad element and names its index. An empty list passes, so a list that must
// not be empty needs its own test.
template <class E>
void CheckEnumList(const RowPlace& place, const std::string& key, const std::vector<int>& values,
                   const char* enumName) {
    for (size_t i = 0; i < values.size(); ++i) CheckEnum<E>(place, At(key, i), values[i], enumName);
}

// Each value must be a key of `index` (another table).
template <class K, class V>
void CheckKnown(const RowPlace& place, const std::string& key, int value, const OrderedMap<K, V>& index,
                const std::string& table) {
    if (!index.contains(static_cast<K>(value)))
        place.Fail(key, std::to_string(value) + " is not an id of " + table);
}

// Tests presence in the other table, which is a separate matter from being an enumeration value.
// Callers with id lists run both this and CheckEnumList.
template <class K, class V>
void CheckKnownList(const RowPlace& place, const std::string& key, const std::vector<int>& values,
                    const OrderedMap<K, V>& index, const std::string& table) {
    for (size_t i = 0; i < values.size(); ++i) CheckKnown(place, At(key, i), values[i], index, table);
}

// Lists the lookups walk must be written out, empty where there is nothing, so that a misspelt or
// forgotten column cannot pass for an empty one.
void RequireList(const nlohmann::json& doc, const std::string& file, const char* keyName,
                 const std::vector<std::string>& keys, const char* nestedList = nullptr) {
    // Reads the document and not the structs because FieldReader skips an absent key and a null
    // list alike, which leaves the vector empty in both cases. By the time the structs are filled,
    // "not written" can no longer be told from "[]".
    for (size_t i = 0; i < doc.size(); ++i) {
        const auto& row = doc[i];
        RowPlace place{file, RowLabel(i, row, keyName)};
        // The prefix is empty for a key of the row itself and "schedule[0]." for one inside a
        // nested entry, so the same test serves both levels and still reports the full path.
        auto check = [&](const nlohmann::json& object, const std::string& prefix) {
            for (const auto& key : keys)
                if (!object.contains(key) || object[key].is_null())
                    place.Fail(prefix + key, "missing list (write [] when there is nothing)");
        };
        if (!nestedList) {
            check(row, "");
            continue;
        }
        // A row without the nested list has no entries to inspect, so it is skipped. The nested
        // list itself is not required here, just the keys inside its entries.
        if (!row.contains(nestedList) || !row[nestedList].is_array()) continue;
        const auto& nested = row[nestedList];
        for (size_t j = 0; j < nested.size(); ++j) check(nested[j], At(nestedList, j) + ".");
    }
}

// Hands out a reference and makes no copy, so the resources must keep the document loaded while
// RequireList walks it.
const nlohmann::json& Doc(const std::string& path) {
    return *Game::Current().Engine().GetResources().LoadJson(path);
}

void CheckRooms(const GameConfigManager& c) {
    const std::string file = c.FileName(c.roomFile);
    for (size_t i = 0; i < c.m_roomConfig.size(); ++i) {
        const auto& r = c.m_roomConfig[i];
        RowPlace place{file, RowLabel(i, "id", r.id)};
        CheckEnum<Constant::RoomType>(place, "type", r.type, "RoomType");
        CheckEnumList<Constant::StudentPropertyName>(place, "properties", r.properties,
                                                     "StudentPropertyName");
        // An item id has to pass twice: as a value of ItemID and as a row in itemConfig. An id
        // that the enumeration knows but the table lacks fails in the second call.
        CheckEnumList<Constant::ItemID>(place, "itemIDs", r.itemIDs, "ItemID");
        CheckKnownList(place, "itemIDs", r.itemIDs, c.ItemConfig, "itemConfig");
    }
}

// Accepts one id for all levels or a list with one id per level. For an item with three levels,
// "7" and "7,8,9" have a valid form, while "7,8" fails; with "7,8,9", level 2 reads index 1, which
// is 8.
void CheckActionName(const RowPlace& place, const std::string& key, const std::string& text, size_t levels,
                     const GameConfigManager& c) {
    // An empty text gives no list either, so a point without an action is refused. Fail does not
    // return, which is why ids can be dereferenced after the test.
    auto ids = ParseIntList(text);
    if (!ids) place.Fail(key, "\"" + text + "\" is not an action id or a comma-separated list of action ids");
    // A list gives one action per level and is read at (level - 1).
    if (ids->size() > 1 && ids->size() != levels)
        place.Fail(key, "\"" + text + "\" names " + std::to_string(ids->size()) + " actions for " +
                            std::to_string(levels) + " levels");
    for (int id : *ids) CheckKnown(place, key, id, c.ActionConfig, "actionConfig");
}

void CheckItems(const GameConfigManager& c) {
    const std::string file = c.FileName(c.itemFile);
    // Runs before the row loop, so a missing datachangearray is reported as a missing list and not
    // as an item without levels.
    RequireList(Doc(c.itemFile), file, "id", {"interactID", "datachangearray"});
    for (size_t i = 0; i < c.m_itemConfig.size(); ++i) {
        const auto& r = c.m_itemConfig[i];
        RowPlace place{file, RowLabel(i, "id", r.id)};
        CheckEnumList<Constant::ItemID>(place, "interactID", r.interactID, "ItemID");
        CheckKnownList(place, "interactID", r.interactID, c.ItemConfig, "itemConfig");
        // Levels are read at (level - 1), so row k must be level k + 1.
        if (r.datachangearray.empty()) place.Fail("datachangearray", "an item needs at least one level");
        for (size_t k = 0; k < r.datachangearray.size(); ++k) {
            const auto& lv = r.datachangearray[k];
            const std::string key = At("datachangearray", k);
            // The first row must be level 1, the second level 2, and so on. Levels 1, 3 fail at
            // index 1, where 2 is expected; a repeated or unsorted level fails the same way.
            if (lv.level != static_cast<int>(k) + 1)
                place.Fail(key + ".level",
                           "expected level " + std::to_string(k + 1) + ", found " + std::to_string(lv.level));
            // The two lists are parallel: the value at an index belongs to the id at the same
            // index. A differing length would leave an id without a value or a value without an
            // id.
            if (lv.valueIds.size() != lv.values.size())
                place.Fail(key + ".values", "valueIds and values differ in length");
            CheckEnumList<Constant::StudentPropertyName>(place, key + ".valueIds", lv.valueIds,
                                                         "StudentPropertyName");
        }
        // Comes after the level loop because the number of levels, already known to be at least 1,
        // decides how long an action list may be.
        for (size_t p = 0; p < r.points.size(); ++p) {
            const auto& point = r.points[p];
            const std::string key = At("points", p);
            CheckEnum<Constant::RoleID>(place, key + ".RoleId", point.RoleId, "RoleID");
            CheckActionName(place, key + ".ActionName", point.ActionName, r.datachangearray.size(), c);
        }
    }
}

void CheckBuildings(const GameConfigManager& c) {
    const std::string file = c.FileName(c.buildingFile);
    // Just roomIds has to be written out. The properties column may be absent and then reads as an
    // empty list, which passes the checks below.
    RequireList(Doc(c.buildingFile), file, "id", {"roomIds"});
    for (size_t i = 0; i < c.m_buildingConfig.size(); ++i) {
        const auto& r = c.m_buildingConfig[i];
        RowPlace place{file, RowLabel(i, "id", r.id)};
        CheckEnumList<Constant::RoomID>(place, "roomIds", r.roomIds, "RoomID");
        CheckKnownList(place, "roomIds", r.roomIds, c.RoomConfig, "roomConfig");
        CheckEnumList<Constant::StudentPropertyName>(place, "properties", r.properties,
                                                     "StudentPropertyName");
    }
}

// Start and end are not compared, so "22~6" is accepted as well as "7~9". Code that reads a window
// has to cope with a start later than its end.
void CheckWindow(const RowPlace& place, const std::string& key, const std::string& text) {
    if (!ParseHourWindow(text))
        place.Fail(key, "\"" + text + "\" is not two whole hours (0-24) joined by \"~\"");
}

void CheckSchedules(const GameConfigManager& c) {
    const std::string file = c.FileName(c.scheduleFile);
    // The last argument moves the search one level down: impactRoomTypes is looked for in each
    // entry of a row's schedule, not in the row.
    RequireList(Doc(c.scheduleFile), file, "id", {"impactRoomTypes"}, "schedule");
    for (size_t i = 0; i < c.m_mapSchedule.size(); ++i) {
        const auto& campus = c.m_mapSchedule[i];
        RowPlace place{file, RowLabel(i, "id", campus.id)};
        for (size_t j = 0; j < campus.schedule.size(); ++j) {
            const auto& a = campus.schedule[j];
            const std::string key = At("schedule", j);
            CheckEnumList<Constant::RoomType>(place, key + ".impactRoomTypes", a.impactRoomTypes, "RoomType");
            CheckWindow(place, key + ".openCLoseTime", a.openCLoseTime);
            // An empty businessTime passes, as there is nothing to parse. openCLoseTime is a
            // single string, so when it is empty it fails the window test above.
            for (size_t k = 0; k < a.businessTime.size(); ++k)
                CheckWindow(place, key + "." + At("businessTime", k), a.businessTime[k]);
        }
    }
}

void CheckRoles(const GameConfigManager& c) {
    const std::string file = c.FileName(c.roleFile);
    // targetBuildIds must be present even when empty, while targetItemIds may be left out of the
    // row.
    RequireList(Doc(c.roleFile), file, "id", {"targetBuildIds"});
    for (size_t i = 0; i < c.m_roleConfig.size(); ++i) {
        const auto& r = c.m_roleConfig[i];
        RowPlace place{file, RowLabel(i, "id", r.id)};
        CheckEnumList<Constant::BuildingID>(place, "targetBuildIds", r.targetBuildIds, "BuildingID");
        CheckKnownList(place, "targetBuildIds", r.targetBuildIds, c.BuildingConfig, "buildingConfig");
        CheckEnumList<Constant::ItemID>(place, "targetItemIds", r.targetItemIds, "ItemID");
        CheckKnownList(place, "targetItemIds", r.targetItemIds, c.ItemConfig, "itemConfig");
    }
}

void CheckTasks(const GameConfigManager& c) {
    const std::string file = c.FileName(c.taskFile);
    for (size_t i = 0; i < c.m_mapTaskConfig.size(); ++i) {
        const auto& campus = c.m_mapTaskConfig[i];
        RowPlace place{file, RowLabel(i, "id", campus.id)};
        for (size_t j = 0; j < campus.tasks.size(); ++j) {
            const auto& task = campus.tasks[j];
            // The type is tested before the target because ParseTaskTarget treats a type it does
            // not list as one that takes a single number. A bad type with the target "5" would
            // otherwise get through.
            CheckEnum<Constant::TaskType>(place, At("tasks", j) + ".taskType", task.taskType, "TaskType");
            // This settles the form of the text alone, such as two numbers for a type 1 task. The
            // ids inside the target are not looked up in their tables here.
            if (!ParseTaskTarget(task.taskType, task.targetData))
                place.Fail(At("tasks", j) + ".targetData",
                           "\"" + task.targetData + "\" does not read as the target of task type " +
                               std::to_string(task.taskType));
        }
    }
}

void CheckEvents(const GameConfigManager& c) {
    const std::string file = c.FileName(c.eventFile);
    for (size_t i = 0; i < c.m_eventConfig.size(); ++i) {
        const auto& r = c.m_eventConfig[i];
        // Event rows are labelled by roomId, their key column, so messages read like "3 (roomId
        // 12)".
        RowPlace place{file, RowLabel(i, "roomId", r.roomId)};
        CheckKnown(place, "roomId", r.roomId, c.RoomConfig, "roomConfig");
        CheckEnum<Constant::RoleEventRoomGetType>(place, "roomGetType", r.roomGetType,
                                                  "RoleEventRoomGetType");
        CheckEnumList<Constant::ItemID>(place, "startTargetItemIds", r.startTargetItemIds, "ItemID");
        CheckKnownList(place, "startTargetItemIds", r.startTargetItemIds, c.ItemConfig, "itemConfig");
        for (size_t j = 0; j < r.events.size(); ++j) {
            const auto& e = r.events[j];
            const std::string key = At("events", j) + ".";
            CheckEnum<Constant::ItemID>(place, key + "targetItemId", e.targetItemId, "ItemID");
            // Zero is exempt from the table lookup but not from the enumeration test above. Any
            // other id needs a row in itemConfig.
            if (e.targetItemId != 0)
                CheckKnown(place, key + "targetItemId", e.targetItemId, c.ItemConfig, "itemConfig");
            CheckEnum<Constant::RoleEventItemGetType>(place, key + "itemGetType", e.itemGetType,
                                                      "RoleEventItemGetType");
            CheckEnum<Constant::RoleEventItemConditionType>(place, key + "conditionType", e.conditionType,
                                                            "RoleEventItemConditionType");
            CheckEnum<Constant::RoleEventItemHeadUIType>(place, key + "headUIType", e.headUIType,
                                                         "RoleEventItemHeadUIType");
            CheckEnum<Constant::RoleEventItemAddValueType>(place, key + "addValueType", e.addValueType,
                                                           "RoleEventItemAddValueType");
            // Above 1000 a target names the item kind to go to next.
            for (auto [name, target] : std::initializer_list<std::pair<const char*, int>>{
                     {"successTarget", e.successTarget}, {"failedTarget", e.failedTarget}})
                if (target > 1000) {
                    // Both outcomes go through the same two tests, with the column's name carried
                    // along for the message. The limit is exclusive: a target of 1000 or less is
                    // not looked up, while 1001 must be a known item.
                    CheckEnum<Constant::ItemID>(place, key + name, target, "ItemID");
                    CheckKnown(place, key + name, target, c.ItemConfig, "itemConfig");
                }
        }
    }
}

void CheckStudentActivities(const GameConfigManager& c) {
    const std::string file = c.FileName(c.studentActivityFile);
    for (size_t i = 0; i < c.m_studentActivity.size(); ++i) {
        const auto& r = c.m_studentActivity[i];
        RowPlace place{file, RowLabel(i, "roomType", r.roomType)};
        CheckEnumList<Constant::StudentPropertyName>(place, "targetProperties", r.targetProperties,
                                                     "StudentPropertyName");
        CheckEnum<Constant::StudentActivityLimitType>(place, "roomLimitType", r.roomLimitType,
                                                      "StudentActivityLimitType");
    }
}

// Sets three things at once: the range of a card's type, the size of the weight totals and the
// length of a box's odds. Raising it also calls for another name in kRarityNames and a look at the
// guarantee columns, which are tied to rarities 1 and 2.
constexpr int kRarities = 3;  // ordinary, rare, epic

void CheckCards(const GameConfigManager& c) {
    const std::string file = c.FileName(c.cardFile);
    for (size_t i = 0; i < c.m_cardConfig.size(); ++i) {
        const auto& r = c.m_cardConfig[i];
        RowPlace place{file, RowLabel(i, "id", r.id)};
        // CheckCardBoxes uses the type as an array index, so the accepted range is 0 to 2.
        if (r.type < 0 || r.type >= kRarities)
            place.Fail("type", std::to_string(r.type) + " is not a rarity (0 ordinary, 1 rare, 2 epic)");
        // Level thresholds are level x chipFactor; below 1 the level-up loop never ends.
        if (r.chipFactor < 1)
            place.Fail("chipFactor", "must be at least 1, found " + std::to_string(r.chipFactor));
        // Zero is allowed. Such a card adds nothing to its rarity's total, so it cannot by itself
        // satisfy a box that gives that rarity.
        if (r.probWeight < 0) place.Fail("probWeight", "must not be negative");
    }
}

// Needs the card table as well as the boxes, because whether a box can be filled depends on the
// cards available for each rarity.
void CheckCardBoxes(const GameConfigManager& c) {
    const std::string file = c.FileName(c.cardBoxFile);
    int weights[kRarities] = {0, 0, 0};
    // Totals are taken once over all cards and then shared by the boxes. Cards of weight 5, 0 and
    // 10 in one rarity give 15. The range test keeps the index inside the array without relying on
    // CheckCards having run.
    for (const auto& card : c.m_cardConfig)
        if (card.type >= 0 && card.type < kRarities && card.probWeight > 0)
            weights[card.type] += card.probWeight;
    static const char* const kRarityNames[kRarities] = {"ordinary", "rare", "epic"};
    for (size_t i = 0; i < c.m_cardBoxConfig.size(); ++i) {
        const auto& r = c.m_cardBoxConfig[i];
        RowPlace place{file, RowLabel(i, "id", r.id)};
        if (r.type < 0 || r.type > 3) place.Fail("type", std::to_string(r.type) + " is not a box type (0-3)");
        for (auto [name, v] :
             std::initializer_list<std::pair<const char*, int>>{{"totalCount", r.totalCount},
                                                                {"xiYouCount", r.xiYouCount},
                                                                {"shiShiCount", r.shiShiCount},
                                                                {"costCount", r.costCount},
                                                                {"costAdCount", r.costAdCount}})
            if (v < 0) place.Fail(name, "must not be negative");
        // The length must be exact because the rarity loop below reads odds at 0, 1 and 2 without
        // a further test.
        if (r.odds.size() != kRarities)
            place.Fail("odds", "expected three weights (ordinary, rare, epic), found " +
                                   std::to_string(r.odds.size()));
        // Negative weights are refused one by one before the sum is taken. Otherwise 5, -2, 0
        // would pass with a positive sum.
        for (size_t k = 0; k < r.odds.size(); ++k)
            if (r.odds[k] < 0) place.Fail(At("odds", k), "must not be negative");
        if (r.totalCount > 0 && std::accumulate(r.odds.begin(), r.odds.end(), 0) <= 0)
            place.Fail("odds", "all weights are zero");
        // A box that holds no cards gives no rarity, so it needs no matching card. Its counts and
        // odds have still been tested above.
        if (r.totalCount == 0) continue;
        // Every rarity the box can give (by its odds or a guarantee) needs a card it can pick.
        for (int rarity = 0; rarity < kRarities; ++rarity) {
            // A guarantee makes a rarity reachable even at zero odds. With odds 70, 30, 0 and
            // shiShiCount 1, all three rarities need a card of positive weight; with shiShiCount
            // 0, epic needs none.
            const bool drawable =
                r.odds[rarity] > 0 || (rarity == 1 && r.xiYouCount > 0) || (rarity == 2 && r.shiShiCount > 0);
            // The message blames the column that makes the rarity reachable. Rare or epic at zero
            // odds got here through its guarantee, so that count is named; otherwise the entry in
            // odds is.
            if (drawable && weights[rarity] <= 0)
                place.Fail(rarity == 1 && r.odds[1] == 0   ? "xiYouCount"
                           : rarity == 2 && r.odds[2] == 0 ? "shiShiCount"
                                                           : At("odds", rarity),
                           std::string("the box can give an ") + kRarityNames[rarity] +
                               " card but no card of that rarity has a positive probWeight");
        }
    }
}

// Works as a range, so it depends on the property awards standing together in the enumeration. A
// value added between CleanBuff and StudyBuff counts as a property award too.
bool IsPropertyAward(int type) {
    return type >= static_cast<int>(Constant::SpecialAwardType::CleanBuff) &&
           type <= static_cast<int>(Constant::SpecialAwardType::StudyBuff);
}

// The three dialogs of a special event: every award string readable and of a known type.
void CheckDialogs(const RowPlace& place, const SpecialDialogConfig* const (&dialogs)[3],
                  bool studentsInvolved) {
    // The order matches the arrays built by the callers: 0 is normal, 1 success, 2 fail. The d > 0
    // test below relies on normal being first.
    static const char* const kNames[3] = {"normal", "success", "fail"};
    for (int d = 0; d < 3; ++d) {
        const auto& list = dialogs[d]->awardList;
        const std::string key = std::string(kNames[d]) + ".awardList";
        if (list.empty()) place.Fail(key, "needs at least one award (\"type|value|description\")");
        for (size_t k = 0; k < list.size(); ++k) {
            auto award = ParseAward(list[k]);
            if (!award)
                place.Fail(At(key, k), "\"" + list[k] +
                                           "\" is not \"type|value|description\" with an integer type "
                                           "and a decimal value");
            // ParseAward accepts any integer as the type, so membership in the enumeration is
            // tested separately.
            CheckEnum<Constant::SpecialAwardType>(place, At(key, k), award->type, "SpecialAwardType");
            // Property awards of a bad event go to its roles as students; the normal award is only shown.
            if (!studentsInvolved && d > 0 && IsPropertyAward(award->type))
                place.Fail(At(key, k), "a property award needs the event's roleID to be students (1)");
        }
    }
}

void CheckGoodSpecials(const GameConfigManager& c) {
    const std::string file = c.FileName(c.goodSpecialConfigFile);
    for (size_t i = 0; i < c.GoodSpecialConfig.size(); ++i) {
        const auto& r = c.GoodSpecialConfig[i];
        RowPlace place{file, RowLabel(i, "id", r.id)};
        CheckEnumList<Constant::BuildingID>(place, "buildingIds", r.buildingIds, "BuildingID");
        CheckKnownList(place, "buildingIds", r.buildingIds, c.BuildingConfig, "buildingConfig");
        const SpecialDialogConfig* const dialogs[3] = {&r.normal, &r.success, &r.fail};
        // Passing true switches off the property award restriction, so good events may use those
        // awards in any of the three dialogs.
        CheckDialogs(place, dialogs, true);
    }
}

void CheckBadSpecials(const GameConfigManager& c) {
    const std::string file = c.FileName(c.badSpecialConfigFile);
    for (size_t i = 0; i < c.BadSpecialConfig.size(); ++i) {
        const auto& r = c.BadSpecialConfig[i];
        RowPlace place{file, RowLabel(i, "id", r.id)};
        CheckEnum<Constant::RoleID>(place, "roleID", r.roleID, "RoleID");
        // Together with the length test below, this means at least one action is named.
        if (r.roleCount < 1) place.Fail("roleCount", "must be at least 1");
        CheckEnum<Constant::BuildingID>(place, "buildingId", r.buildingId, "BuildingID");
        CheckKnown(place, "buildingId", r.buildingId, c.BuildingConfig, "buildingConfig");
        auto actions = ParseIntList(r.roleActions);
        if (!actions)
            place.Fail("roleActions",
                       "\"" + r.roleActions + "\" is not a comma-separated list of action ids");
        // The count must match exactly, one action per role: with roleCount 2, "5,6" fits and "5"
        // fails. A single id does not stand for all roles here, unlike in CheckActionName.
        // Repeating an id, as in "5,5", is allowed.
        if (static_cast<int>(actions->size()) != r.roleCount)
            place.Fail("roleActions", "names " + std::to_string(actions->size()) + " actions for " +
                                          std::to_string(r.roleCount) + " roles");
        for (int id : *actions) CheckKnown(place, "roleActions", id, c.ActionConfig, "actionConfig");
        const SpecialDialogConfig* const dialogs[3] = {&r.normal, &r.success, &r.fail};
        // The flag comes from the row itself, so changing roleID from students to another role can
        // make existing success and fail awards invalid.
        CheckDialogs(place, dialogs, r.roleID == static_cast<int>(Constant::RoleID::XueSheng));
    }
}

}  // namespace

// CheckCards, CheckCardBoxes and CheckCardRules run in that order so that the simple ranges and
// the odds length are settled before the rules that combine columns. A new check belongs after the
// ones whose results it relies on.
void CheckConfigTables(const GameConfigManager& c) {
    CheckRooms(c);
    CheckItems(c);
    CheckBuildings(c);
    CheckSchedules(c);
    CheckRoles(c);
    CheckTasks(c);
    CheckEvents(c);
    CheckStudentActivities(c);
    CheckCards(c);
    CheckCardBoxes(c);
    CheckCardRules(c);
    CheckLoginTrack(c);
    CheckGoodSpecials(c);
    CheckBadSpecials(c);
}

}  // namespace Ondo::Data
