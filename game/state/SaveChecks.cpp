/*
 * Finds values in a save tree that the tables or the initial save contradict, reports them through
 * onFault with their key path, and repairs many of them in place. The table check walks campuses,
 * buildings, rooms and items by nesting and needs no initial save. The other two compare by list
 * position: CheckStoredCampuses belongs before reconciliation, while missing values can still be
 * told from filled ones, and CheckStoredLayout after it. Reports are made before the value
 * changes, so a throwing onFault leaves that value as found.
 */
#include "state/SaveChecks.h"

#include <algorithm>

#include "config/GameConfigManager.h"
#include "foundation/Constant.h"

namespace Ondo::Data {

namespace {

std::string At(const std::string& key, size_t i) {
    return key + "[" + std::to_string(i) + "]";
}

// Table keys are enum types while the save holds plain ints, so the id is cast first; a number
// outside the named enumerators is simply not found.
template <class K, class V>
bool Known(const OrderedMap<K, V>& index, int id) {
    return index.contains(static_cast<K>(id));
}

// The game hour of a campus: -1 (none yet) or 0-23.
bool IsHour(int hour) {
    return hour >= -1 && hour <= 23;
}

void CheckItems(std::vector<ItemData>& items, const std::string& key, const GameConfigManager& config,
                const SaveFault& onFault) {
    for (size_t i = 0; i < items.size(); ++i) {
        ItemData& item = items[i];
        const std::string at = At(key, i);
        const ItemConfig* row = config.ItemConfig.Get(static_cast<Constant::ItemID>(item.id));
        if (!row) {
            // Without its row the item's top level is unknown; the loader refuses such an item.
            onFault(at + ".id", std::to_string(item.id) + " is not an id of itemConfig");
            continue;
        }
        // The top level is the number of datachangearray entries: with 5 entries, a level of 7
        // becomes 5, a level of -1 becomes 0, and 5 itself is allowed.
        const int top = static_cast<int>(row->datachangearray.size());
        if (item.Lv > top) {
            onFault(at + ".Lv", "level " + std::to_string(item.Lv) + " is above the item's top level " +
                                    std::to_string(top));
            item.Lv = top;
        } else if (item.Lv < 0) {
            onFault(at + ".Lv", "level " + std::to_string(item.Lv) + " is below 0");
            item.Lv = 0;
        }
    }
}

void CheckWorkers(std::vector<int>& workers, const std::string& key, const GameConfigManager& config,
                  const SaveFault& onFault) {
    // Walking backwards keeps the indices still to be visited valid after an erase, and lets each
    // report name the position before any removal. In {5, 99, 0, 98} with 98 and 99 unknown, index
    // 3 is reported first, then index 1, leaving {5, 0}.
    for (size_t i = workers.size(); i-- > 0;) {
        // 0 is a slot the initial save fills.
        if (workers[i] == 0 || Known(config.RoleConfig, workers[i])) continue;
        onFault(At(key, i), std::to_string(workers[i]) + " is not an id of roleConfig");
        workers.erase(workers.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace

void CheckSaveAgainstTables(SaveData& data, const GameConfigManager& config, const SaveFault& onFault) {
    // -100 is accepted here as "no hour" beside -1 and 0 to 23, so a bad hour such as 24 is turned
    // into it. A campus has no such value and falls back to -1 below.
    if (data.offLineHour != -100 && !IsHour(data.offLineHour)) {
        onFault("offLineHour", std::to_string(data.offLineHour) + " is not an hour of the day");
        data.offLineHour = -100;  // nothing worth moving into the campus
    }
    for (auto it = data.CardSaveDic.begin(); it != data.CardSaveDic.end();) {
        if (Known(config.CardConfigDic, it->first)) {
            ++it;
            continue;
        }
        onFault("CardSaveDic." + std::to_string(it->first), "is not an id of cardConfig");
        // erase returns the entry after the removed one; advancing the old iterator would use one
        // that is no longer valid.
        it = data.CardSaveDic.erase(it);
    }
    for (size_t m = 0; m < data.maps.size(); ++m) {
        MapData& map = data.maps[m];
        const std::string mk = At("maps", m);
        // An unknown campus id is reported but left as it is, and the campus's contents are still
        // checked. Building and room ids below are treated the same way.
        if (!Known(config.MapConfig, map.id)) onFault(mk + ".id", std::to_string(map.id) + " is not an id of mapConfig");
        if (!IsHour(map.offLineHour)) {
            onFault(mk + ".offLineHour", std::to_string(map.offLineHour) + " is not an hour of the day");
            map.offLineHour = -1;
        }
        for (size_t b = 0; b < map.buildings.size(); ++b) {
            BuildingData& building = map.buildings[b];
            const std::string bk = At(mk + ".buildings", b);
            if (!Known(config.BuildingConfig, building.id))
                onFault(bk + ".id", std::to_string(building.id) + " is not an id of buildingConfig");
            CheckWorkers(building.workers, bk + ".workers", config, onFault);
            for (size_t r = 0; r < building.rooms.size(); ++r) {
                RoomData& room = building.rooms[r];
                const std::string rk = At(bk + ".rooms", r);
                if (!Known(config.RoomConfig, room.id))
                    onFault(rk + ".id", std::to_string(room.id) + " is not an id of roomConfig");
                CheckItems(room.items, rk + ".items", config, onFault);
            }
        }
    }
}

int CheckStoredCampuses(SaveData& data, const SaveData& init, std::optional<float> backupMoney,
                        const SaveFault& onFault) {
    int kept = 0;
    // Campuses past the initial save's end are dropped by reconciliation.
    const size_t shared = std::min(data.maps.size(), init.maps.size());
    for (size_t k = 0; k < shared; ++k) {
        MapData& map = data.maps[k];
        // An id of -1 counts as "not stored" and keeps the campus; MapData::CheckProperty fills it
        // in later from the initial save at the same position.
        if (map.id == -1 || map.id == init.maps[k].id) {
            ++kept;
            continue;
        }
        onFault(At("maps", k) + ".id", std::to_string(map.id) + " is not the campus at this position (" +
                                           std::to_string(init.maps[k].id) + "); the campus starts afresh");
        map = init.maps[k];
        map.money = 0;  // the balance is the player's; a replaced campus brings no start money
    }

    // This second pass relies on the first: replaced campuses already hold 0 and so add nothing to
    // the sum. Setting money below 0 to 0 here also keeps MapData::CheckProperty from granting the
    // initial save's money.
    float campusMoney = 0;
    for (size_t k = 0; k < shared; ++k) {
        MapData& map = data.maps[k];
        if (map.money < 0) {
            onFault(At("maps", k) + ".money", "missing; taken as 0");
            map.money = 0;
        }
        campusMoney += map.money;
    }
    // A balance below 0 with campus money is a save from before the single balance; the campuses'
    // money becomes the balance at load. Without campus money the balance is simply missing.
    if (data.money < 0 && campusMoney <= 0 && kept > 0) {
        if (backupMoney && *backupMoney >= 0) {
            onFault("money", "missing; taken from the backup (" + std::to_string(*backupMoney) + ")");
            data.money = *backupMoney;
        } else {
            onFault("money", "missing and the backup has none; taken as 0");
            data.money = 0;
        }
    }
    return kept;
}

void CheckStoredLayout(SaveData& data, const SaveData& init, const SaveFault& onFault) {
    for (size_t m = 0; m < data.maps.size() && m < init.maps.size(); ++m) {
        auto& buildings = data.maps[m].buildings;
        const auto& initBuildings = init.maps[m].buildings;
        for (size_t b = 0; b < buildings.size() && b < initBuildings.size(); ++b) {
            const std::string bk = At(At("maps", m) + ".buildings", b);
            if (buildings[b].id != initBuildings[b].id) {
                onFault(bk + ".id", std::to_string(buildings[b].id) + " is not the building at this position (" +
                                        std::to_string(initBuildings[b].id) + ")");
                // Only the id is replaced: the built flag, workers and rooms stay as saved at this
                // position. Item ids need no pass here because ItemData::CheckProperty already
                // sets them.
                buildings[b].id = initBuildings[b].id;
            }
            auto& rooms = buildings[b].rooms;
            const auto& initRooms = initBuildings[b].rooms;
            for (size_t r = 0; r < rooms.size() && r < initRooms.size(); ++r) {
                if (rooms[r].id == initRooms[r].id) continue;
                onFault(At(bk + ".rooms", r) + ".id", std::to_string(rooms[r].id) +
                                                          " is not the room at this position (" +
                                                          std::to_string(initRooms[r].id) + ")");
                rooms[r].id = initRooms[r].id;
            }
        }
    }
}

}  // namespace Ondo::Data
