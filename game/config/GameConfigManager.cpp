/*
 * Reads the game's config tables into row lists, builds the keyed indexes from them, and answers
 * lookups that combine several tables or tie a table to objects placed in the scene. Init must
 * finish before the lookups mean anything, because they read the indexes it fills. A use time is
 * built in layers: LevelTime gives one item's time, Boosts picks the neighbours that add theirs,
 * and TimeAddition supplies the divisor for the uid overload. The campus views depend on
 * Global::curMapID(), so their answers change with the current campus. Broken content throws
 * during loading, whereas a failed lookup later answers a neutral value such as 0, 1, null or an
 * empty record.
 */
#include "config/GameConfigManager.h"

#include <algorithm>

#include "config/ConfigChecks.h"
#include "config/ConfigRules.h"
#include "engine/core/ContentError.h"
#include "engine/core/Log.h"
#include "foundation/Global.h"
#include "world/GameManager.h"
#include "world/WorldObjects.h"

namespace Ondo::Data {

namespace {

// Supplies the type name for the "is not a ..." error in FillIndex. An index keyed by an
// enumeration without a branch here still compiles, but its error then says just "id".
template <class E>
constexpr const char* EnumLabel() {
    if constexpr (std::is_same_v<E, Constant::RoomID>)
        return "RoomID";
    else if constexpr (std::is_same_v<E, Constant::ItemID>)
        return "ItemID";
    else if constexpr (std::is_same_v<E, Constant::BuildingID>)
        return "BuildingID";
    else if constexpr (std::is_same_v<E, Constant::MapID>)
        return "MapID";
    else if constexpr (std::is_same_v<E, Constant::RoleID>)
        return "RoleID";
    else if constexpr (std::is_same_v<E, Constant::RoomType>)
        return "RoomType";
    else
        return "id";
}

// Inserts the rows in file order under key(row); a repeated key, or a key outside the index's
// enumeration, stops loading.
template <class K, class T, class KeyFn>
void FillIndex(OrderedMap<K, T>& index, const std::vector<T>& rows, const std::string& file,
               const char* keyName, KeyFn key, const std::string& rowLabel = {},
               const std::string& keyPrefix = {}) {
    // Starting from empty lets a repeated load succeed; leftover keys would be reported as
    // duplicates. A throw further down leaves the index holding the rows before the faulty one.
    index.clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        const int k = key(rows[i]);
        // Nested rows (activities, missions) are named by their list position within the outer row.
        const std::string row = rowLabel.empty() ? RowLabel(i, keyName, k) : rowLabel;
        // The column reads "id" for a top-level table, and "schedule[2].id" for the third nested
        // row when keyPrefix is "schedule".
        const std::string col =
            keyPrefix.empty() ? std::string(keyName) : keyPrefix + "[" + std::to_string(i) + "]." + keyName;
        // Indexes with a plain int key skip this test, so for them FillIndex refuses nothing but
        // duplicates.
        if constexpr (std::is_enum_v<K>) {
            if (!Constant::IsValid<K>(k))
                throw engine::ContentError(file, row, col, std::to_string(k) + " is not a " + EnumLabel<K>());
        }
        auto [it, added] = index.try_emplace(static_cast<K>(k), rows[i]);
        if (!added) {
            // Runs just on the failing path, to name the earlier row. With keys 3, 5, 3 the insert
            // fails at i = 2, the scan stops at first = 0, and the message ends "(first in row
            // 0)".
            size_t first = 0;
            while (first < i && key(rows[first]) != k) ++first;
            const std::string where = keyPrefix.empty() ? "row " + std::to_string(first)
                                                        : keyPrefix + "[" + std::to_string(first) + "]";
            throw engine::ContentError(file, row, col,
                                       "duplicate key " + std::to_string(k) + " (first in " + where + ")");
        }
    }
}

// The campus views return references, so the empty answer needs static storage; a local map would
// be gone when the caller reads it.
const OrderedMap<int, ActivitySchedule>& EmptySchedule() {
    static const OrderedMap<int, ActivitySchedule> empty;
    return empty;
}

const OrderedMap<int, TaskConfig>& EmptyTasks() {
    static const OrderedMap<int, TaskConfig> empty;
    return empty;
}

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

std::string GameConfigManager::FileName(const std::string& path) const {
    return Game::Current().Engine().GetResources().DisplayName(path);
}

// Loads the tables one after another, then runs the checks that take the whole manager. A
// ContentError from any step leaves the method at once, with the earlier tables already filled.
void GameConfigManager::Init() {
    auto id = [](const auto& row) { return row.id; };

    // Inside this class the member ActionConfig hides the row type of the same name, so the type
    // needs Data::. MeshNameConfig below has no such clash and does without it.
    m_actionConfig = loadJson<Data::ActionConfig>(actionFile);
    FillIndex(ActionConfig, m_actionConfig, FileName(actionFile), "id", id);

    m_meshConfig = loadJson<MeshNameConfig>(meshFile);
    FillIndex(MeshConfig, m_meshConfig, FileName(meshFile), "id", id);

    m_roomConfig = loadJson<Data::RoomConfig>(roomFile);
    FillIndex(RoomConfig, m_roomConfig, FileName(roomFile), "id", id);

    m_itemConfig = loadJson<Data::ItemConfig>(itemFile);
    FillIndex(ItemConfig, m_itemConfig, FileName(itemFile), "id", id);

    m_buildingConfig = loadJson<Data::BuildingConfig>(buildingFile);
    FillIndex(BuildingConfig, m_buildingConfig, FileName(buildingFile), "id", id);

    m_mapSchedule = loadJson<Data::MapSchedule>(scheduleFile);
    {
        const std::string file = FileName(scheduleFile);
        MapSchedule.clear();
        for (size_t i = 0; i < m_mapSchedule.size(); ++i) {
            const auto& campus = m_mapSchedule[i];
            const std::string row = RowLabel(i, "id", campus.id);
            // A fresh map per campus means an activity id may recur on another campus, but not
            // twice within one.
            OrderedMap<int, Data::ActivitySchedule> activities;
            FillIndex(activities, campus.schedule, file, "id", id, row, "schedule");
            // The nested rows were indexed first, so when both are broken the activity's fault is
            // reported before the campus id's.
            if (!Constant::IsValid<Constant::MapID>(campus.id))
                throw engine::ContentError(file, row, "id", std::to_string(campus.id) + " is not a MapID");
            if (!MapSchedule.try_emplace(static_cast<Constant::MapID>(campus.id), std::move(activities))
                     .second)
                throw engine::ContentError(file, row, "id", "duplicate key " + std::to_string(campus.id));
        }
    }

    m_roleConfig = loadJson<Data::RoleConfig>(roleFile);
    FillIndex(RoleConfig, m_roleConfig, FileName(roleFile), "id", id);

    m_mapConfig = loadJson<Data::MapConfig>(mapFile);
    FillIndex(MapConfig, m_mapConfig, FileName(mapFile), "id", id);

    m_mapTaskConfig = loadJson<Data::MapTaskConfig>(taskFile);
    {
        const std::string file = FileName(taskFile);
        MapTaskConfig.clear();
        for (size_t i = 0; i < m_mapTaskConfig.size(); ++i) {
            const auto& campus = m_mapTaskConfig[i];
            const std::string row = RowLabel(i, "id", campus.id);
            OrderedMap<int, Data::TaskConfig> tasks;
            FillIndex(tasks, campus.tasks, file, "id", id, row, "tasks");
            if (!Constant::IsValid<Constant::MapID>(campus.id))
                throw engine::ContentError(file, row, "id", std::to_string(campus.id) + " is not a MapID");
            if (!MapTaskConfig.try_emplace(static_cast<Constant::MapID>(campus.id), std::move(tasks)).second)
                throw engine::ContentError(file, row, "id", "duplicate key " + std::to_string(campus.id));
        }
    }

    m_guideConfig = loadJson<Data::GuideConfig>(guideFile);
    FillIndex(GuideConfig, m_guideConfig, FileName(guideFile), "id", id);

    m_tipsConfig = loadJson<Data::TipsConfig>(tipsFile);
    FillIndex(TipsConfig, m_tipsConfig, FileName(tipsFile), "id", id);

    // Keyed by room instead of by id, so a second event row for the same room is refused as a
    // duplicate.
    m_eventConfig = loadJson<Data::EventConfig>(eventFile, "roomId");
    FillIndex(EventConfig, m_eventConfig, FileName(eventFile), "roomId",
              [](const auto& r) { return r.roomId; });

    m_studentActivity = loadJson<RoomCondition>(studentActivityFile, "roomType");
    FillIndex(StudentActivity, m_studentActivity, FileName(studentActivityFile), "roomType",
              [](const auto& r) { return r.roomType; });

    m_cardConfig = loadJson<CardConfig>(cardFile);
    FillIndex(CardConfigDic, m_cardConfig, FileName(cardFile), "id", id);

    m_cardBoxConfig = loadJson<CardBoxConfig>(cardBoxFile);
    FillIndex(CardBoxConfigDic, m_cardBoxConfig, FileName(cardBoxFile), "id", id);

    // These three lists get no index, so FillIndex's duplicate test does not cover them.
    SevenDayLoginConfigs = loadJson<SevenLoginConfig>(sevenLoginFile);
    GoodSpecialConfig = loadJson<Data::GoodSpecialConfig>(goodSpecialConfigFile);
    BadSpecialConfig = loadJson<Data::BadSpecialConfig>(badSpecialConfigFile);

    // The checks receive the whole manager, so they have to follow the last load; run earlier,
    // they would see empty tables.
    CheckRequiredTables(*this);
    CheckConfigTables(*this);
    CheckAmounts(*this);

    // Set last, so a load that throws does not mark the tables as ready.
    IsInit() = true;
    engine::Log::Info("config init finish");
}

// The campus is looked up on each call. A reference kept across a campus change still shows the
// former campus's activities.
const OrderedMap<int, ActivitySchedule>& GameConfigManager::ActivitySchedule() const {
    const auto* found = MapSchedule.Get(Global::curMapID());
    return found ? *found : EmptySchedule();
}

const OrderedMap<int, TaskConfig>& GameConfigManager::TaskConfig() const {
    const auto* found = MapTaskConfig.Get(Global::curMapID());
    return found ? *found : EmptyTasks();
}

// Goes from building to room to room type, then takes the first activity whose impactRoomTypes
// holds that type. For a building with rooms 7 and 8 and roomId 0, it logs the warning and
// continues with room 7.
Data::ActivitySchedule GameConfigManager::GetScheduleByBuildingId(int buildingID, int roomId) const {
    if (roomId == 0) {
        const auto* building = BuildingConfig.Get(static_cast<Constant::BuildingID>(buildingID));
        if (!building) {
            engine::Log::Error("没有找到建筑配置: {}", buildingID);
            return {};
        }
        if (building->roomIds.size() != 1)
            engine::Log::Warning("建筑包含多个room: {}, 取第一个建筑, 如需要请指定", buildingID);
        // Must come before front(), which is undefined on an empty list.
        if (building->roomIds.empty()) return {};
        roomId = building->roomIds.front();
    }
    const auto* room = RoomConfig.Get(static_cast<Constant::RoomID>(roomId));
    if (!room) {
        engine::Log::Error("没有找到房间配置: {}", roomId);
        return {};
    }
    for (const auto& [type, activity] : ActivitySchedule())
        if (Contains(activity.impactRoomTypes, room->type)) return activity;
    return {};
}

float GameConfigManager::LevelTime(int itemId, int lv) const {
    const auto* row = ItemConfig.Get(static_cast<Constant::ItemID>(itemId));
    if (!row) {
        engine::Log::Error("没有找到物品配置: {}", itemId);
        return 0;
    }
    const auto& levels = row->datachangearray;
    // Also guards the clamp below, whose upper bound of 0 would lie under its lower bound of 1.
    if (levels.empty()) return 0;
    if (lv > static_cast<int>(levels.size())) engine::Log::Error("物品等级超出配置: {} Lv {}", itemId, lv);
    // Levels count from 1, rows from 0. With three rows, level 2 reads row 1, level 5 is logged
    // and reads row 2, and level 0 reads row 0 without a log line.
    const int k = std::clamp(lv, 1, static_cast<int>(levels.size())) - 1;
    return levels[k].time;
}

// The relation has a direction: the neighbour's own interactID must list the item. An unknown
// neighbour boosts nothing.
bool GameConfigManager::Boosts(int neighbourId, int itemId) const {
    const auto* row = ItemConfig.Get(static_cast<Constant::ItemID>(neighbourId));
    return row && Contains(row->interactID, itemId);
}

// Sums plain times: an item of 10 with a built booster of 3 takes 13. An item without a node, or
// outside a room, gets its own time alone.
float GameConfigManager::GetItemCheckTime(const Objects::Item& item) const {
    const int itemId = static_cast<int>(item.id);
    float time = LevelTime(itemId, item.Lv);
    // The room is the nearest ancestor that carries one.
    const Objects::Room* room = nullptr;
    for (engine::Node* n = item.GetNode() ? item.GetNode()->Parent() : nullptr; n && !room; n = n->Parent())
        room = n->GetComponent<Objects::Room>();
    if (!room) return time;
    for (const Objects::Item* q : room->items) {
        // Unbuilt neighbours must be skipped here, because LevelTime would clamp their level to 1
        // and add that row's time. The item itself is excluded by address, so another item of the
        // same kind can still count.
        if (!q || q == &item || q->Lv <= 0) continue;
        if (Boosts(static_cast<int>(q->id), itemId)) time += LevelTime(static_cast<int>(q->id), q->Lv);
    }
    return time;
}

float GameConfigManager::GetItemCheckTime(uint32_t itemUid) const {
    const Objects::Item* item = FindPlacedItem(itemUid);
    if (!item) {
        engine::Log::Error("没有找到物品: {}", itemUid);
        return 0;
    }
    // TimeAddition answers 1 or a factor above zero, so this never divides by zero. A time of 30
    // with factor 2 becomes 15.
    return GetItemCheckTime(*item) / TimeAddition(itemUid);
}

float GameConfigManager::TimeAddition(uint32_t roomUid) const {
    if (!Global::IsRoom(roomUid)) return 1;
    const auto& buffOf = TimeBuffOf();
    // Calling an empty std::function throws, so an unset hook is treated as no buff.
    if (!buffOf) return 1;
    const Objects::Building* building = FindPlacedBuilding(roomUid);
    if (!building) return 1;
    const float factor = buffOf(*building);
    // A factor of zero or below would stop or reverse time; such a buff is ignored.
    return factor > 0 ? factor : 1;
}

std::vector<Data::RoleConfig> GameConfigManager::GetRoleConfigByBuildingID(Constant::BuildingID id) const {
    std::vector<Data::RoleConfig> out;
    for (const auto& [roleId, role] : RoleConfig)
        if (Contains(role.targetBuildIds, static_cast<int>(id))) out.push_back(role);
    return out;
}

// An unknown room is logged and answers RoomType::Default, so Default can also mean a failed
// lookup.
Constant::RoomType GameConfigManager::GetRoomType(Constant::RoomID rid) const {
    const auto* room = RoomConfig.Get(rid);
    if (!room) {
        engine::Log::Error("没有找到房间配置: {}", static_cast<int>(rid));
        return Constant::RoomType::Default;
    }
    return static_cast<Constant::RoomType>(room->type);
}

// Uses just the building part of the uid, which is why FindPlacedItem can pass an item's uid. By
// the shifts in Constant::BitShift, 0x03100000 holds building id 3 (Canteen) and index 1. When a
// GameManager exists its answer is final, null included.
Objects::Building* GameConfigManager::FindPlacedBuilding(uint32_t uid) {
    if (uid == 0) return nullptr;
    const auto bId = Global::GetBuildingID(uid);
    const int bIdx = static_cast<int>(Global::GetBuildingIdx(uid));
    // The campus registry answers in log time; walking the scene is only for trees placed without one.
    if (GameManager* gm = GameManager::GetInstance()) return gm->GetBuilding(bId, bIdx);
    engine::Node* environment = Game::Current().Engine().FindNode("Environment");
    if (!environment) return nullptr;
    for (Objects::Building* b : Objects::CollectBuildings(environment))
        if (b && b->id == bId && b->index == bIdx) return b;
    return nullptr;
}

// Without a GameManager, the uid's room and item fields serve as positions in the building's
// lists. By the BitShift layout, 0x03102050 means building id 3, index 1, rooms[2], items[5].
Objects::Item* GameConfigManager::FindPlacedItem(uint32_t itemUid) {
    if (!Global::IsItem(itemUid)) return nullptr;
    if (GameManager* gm = GameManager::GetInstance()) return gm->GetItem(itemUid);
    Objects::Building* building = FindPlacedBuilding(itemUid);
    if (!building) return nullptr;
    const uint32_t rIdx = Global::GetRoomIdx(itemUid);
    const uint32_t iIdx = Global::GetItemIdx(itemUid);
    // The range test must come first, since the second test reads the slot.
    if (rIdx >= building->rooms.size() || !building->rooms[rIdx]) return nullptr;
    const auto& items = building->rooms[rIdx]->items;
    // An item slot may itself hold null, so a valid index does not guarantee an item.
    return iIdx < items.size() ? items[iIdx] : nullptr;
}

}  // namespace Ondo::Data
