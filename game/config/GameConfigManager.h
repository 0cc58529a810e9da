#pragma once
// The config tables: read once on first use, kept as lists in file order and indexed by their key
// column. Every index is insertion-ordered, so walking one visits the rows in file order and the
// scanning lookups answer the first match. Nothing changes the tables after loading.
//
// Loading refuses broken content with engine::ContentError naming the file, the row and the key:
// a wrong JSON type, a duplicate key, an id outside its enumeration or missing from the table it
// names, a list the lookups walk that is absent, and values the game's rules cannot work with.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/ConfigReader.h"
#include "config/ConfigRows.h"
#include "foundation/Constant.h"
#include "foundation/OrderedMap.h"
#include "foundation/Singleton.h"

namespace Objects {
class Item;
class Building;
}  // namespace Objects

namespace Ondo::Data {

class GameConfigManager : public SingletonBase<GameConfigManager> {
public:
    GAME_STATIC(bool, IsInit, false)

    // Factor of a building's time buff (a good special event's TimeBuff), 1 without one. Set by the
    // code that owns the buffs; unset, no building is buffed.
    GAME_STATIC(std::function<float(const Objects::Building&)>, TimeBuffOf)

    // Resource paths, in loading order.
    std::string actionFile = "Config/actionConfig";
    std::string meshFile = "Config/meshConfig";
    std::string roomFile = "Config/roomConfig";
    std::string itemFile = "Config/itemConfig";
    std::string buildingFile = "Config/buildingConfig";
    std::string scheduleFile = "Config/schedule";
    std::string roleFile = "Config/roleConfig";
    std::string mapFile = "Config/mapConfig";
    std::string taskFile = "Config/taskConfig";
    std::string guideFile = "Config/guideConfig";
    std::string tipsFile = "Config/tipsConfig";
    std::string eventFile = "Config/eventConfig";
    std::string studentActivityFile = "Config/studentActivities";
    std::string cardFile = "Config/cardConfig";
    std::string cardBoxFile = "Config/cardBoxConfig";
    std::string sevenLoginFile = "Config/sevenLoginConfig";
    std::string goodSpecialConfigFile = "Config/goodSpecialConfig";
    std::string badSpecialConfigFile = "Config/badSpecialConfig";

    // Indexes (key -> row, in file order).
    OrderedMap<int, Data::ActionConfig> ActionConfig;
    OrderedMap<int, Data::MeshNameConfig> MeshConfig;
    OrderedMap<Constant::RoomID, Data::RoomConfig> RoomConfig;
    OrderedMap<Constant::ItemID, Data::ItemConfig> ItemConfig;
    OrderedMap<Constant::BuildingID, Data::BuildingConfig> BuildingConfig;
    // Campus -> (schedule type, the activity's id -> activity).
    OrderedMap<Constant::MapID, OrderedMap<int, Data::ActivitySchedule>> MapSchedule;
    OrderedMap<Constant::RoleID, Data::RoleConfig> RoleConfig;
    OrderedMap<Constant::MapID, Data::MapConfig> MapConfig;
    // Campus -> (task id -> mission).
    OrderedMap<Constant::MapID, OrderedMap<int, Data::TaskConfig>> MapTaskConfig;
    OrderedMap<int, Data::GuideConfig> GuideConfig;
    OrderedMap<int, Data::TipsConfig> TipsConfig;
    OrderedMap<Constant::RoomID, Data::EventConfig> EventConfig;
    OrderedMap<Constant::RoomType, Data::RoomCondition> StudentActivity;
    OrderedMap<int, Data::CardConfig> CardConfigDic;
    OrderedMap<int, Data::CardBoxConfig> CardBoxConfigDic;

    // Tables kept as lists only.
    std::vector<Data::SevenLoginConfig> SevenDayLoginConfigs;
    std::vector<Data::GoodSpecialConfig> GoodSpecialConfig;
    std::vector<Data::BadSpecialConfig> BadSpecialConfig;

    // The rows as read.
    std::vector<Data::ActionConfig> m_actionConfig;
    std::vector<Data::MeshNameConfig> m_meshConfig;
    std::vector<Data::RoomConfig> m_roomConfig;
    std::vector<Data::ItemConfig> m_itemConfig;
    std::vector<Data::BuildingConfig> m_buildingConfig;
    std::vector<Data::MapSchedule> m_mapSchedule;
    std::vector<Data::RoleConfig> m_roleConfig;
    std::vector<Data::MapConfig> m_mapConfig;
    std::vector<Data::MapTaskConfig> m_mapTaskConfig;
    std::vector<Data::GuideConfig> m_guideConfig;
    std::vector<Data::TipsConfig> m_tipsConfig;
    std::vector<Data::EventConfig> m_eventConfig;
    std::vector<Data::RoomCondition> m_studentActivity;
    std::vector<Data::CardConfig> m_cardConfig;
    std::vector<Data::CardBoxConfig> m_cardBoxConfig;

    // The current campus (Global::curMapID) views; empty when the campus has no rows.
    const OrderedMap<int, Data::ActivitySchedule>& ActivitySchedule() const;
    const OrderedMap<int, Data::TaskConfig>& TaskConfig() const;

    void Init() override;

    // Loads a text resource holding a JSON array of T.
    template <class T>
    std::vector<T> loadJson(const std::string& fileName, const char* keyName = "id");

    // The current campus's first activity that governs the room's type; the zero record when none.
    // With roomId 0 the building's first room stands in (a warning when it has several).
    Data::ActivitySchedule GetScheduleByBuildingId(int buildingID, int roomId) const;

    // Duration of one use of a placed item: its level's time plus the times of the other built items
    // of its room that boost it (interactID). No time buff.
    float GetItemCheckTime(const Objects::Item& item) const;
    // The same for the placed item of the uid, shortened by its building's time buff.
    float GetItemCheckTime(uint32_t itemUid) const;
    // The same on saved records (an item record and its room record, needing `id`, `Lv` and
    // `items`), at level returnLv (the level-1 row when returnLv <= 0). No time buff.
    template <class ItemRecord, class RoomRecord>
    float GetItemCheckTime(const ItemRecord& itemData, const RoomRecord& roomData, int returnLv) const;

    // Factor that divides use times in the room's building: its time buff, else 1 (also outside a room).
    float TimeAddition(uint32_t roomUid) const;

    // The staff kinds that list the building kind, in file order.
    std::vector<Data::RoleConfig> GetRoleConfigByBuildingID(Constant::BuildingID id) const;

    Constant::RoomType GetRoomType(Constant::RoomID rid) const;

    // The time of an item's level row (clamped to the rows it has); 0 for an unknown item.
    float LevelTime(int itemId, int lv) const;

    // The placed item of a uid in the current campus scene (below "Environment"), or null.
    static Objects::Item* FindPlacedItem(uint32_t itemUid);
    static Objects::Building* FindPlacedBuilding(uint32_t uid);

    // The display name of a table's resource path, for messages.
    std::string FileName(const std::string& path) const;

private:
    bool Boosts(int neighbourId, int itemId) const;
};

template <class T>
std::vector<T> GameConfigManager::loadJson(const std::string& fileName, const char* keyName) {
    auto& resources = Game::Current().Engine().GetResources();
    auto doc = resources.LoadJson(fileName);
    return ReadTable<T>(*doc, resources.DisplayName(fileName), keyName);
}

template <class ItemRecord, class RoomRecord>
float GameConfigManager::GetItemCheckTime(const ItemRecord& itemData, const RoomRecord& roomData,
                                          int returnLv) const {
    const int itemId = static_cast<int>(itemData.id);
    float time = LevelTime(itemId, returnLv <= 0 ? 1 : returnLv);
    for (const auto& d : roomData.items) {
        if (&d == &itemData || d.Lv <= 0) continue;
        if (Boosts(static_cast<int>(d.id), itemId)) time += LevelTime(static_cast<int>(d.id), d.Lv);
    }
    return time;
}

}  // namespace Ondo::Data
