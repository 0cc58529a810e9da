#pragma once
// Checks a save tree against the initial save and the tables, so that no id, index or level the rules
// cannot work with survives loading. Every fault found is handed to `onFault` with the key path of the
// value ("maps[0].buildings[1].rooms[0].items[2].Lv") and what is wrong; the value is then repaired in
// place (clamped, reset or dropped). The initial save's caller throws from `onFault`, the player's
// save's caller logs and keeps the document it found aside.
#include <functional>
#include <optional>
#include <string>

#include "state/SaveData.h"

namespace Ondo::Data {

class GameConfigManager;

using SaveFault = std::function<void(const std::string& key, const std::string& message)>;

// Ids, levels and hours of any save, initial or stored: campus, building, room, item, role and card
// ids the tables know, item levels from 0 to the item's top level, hours of the day.
void CheckSaveAgainstTables(SaveData& data, const GameConfigManager& config, const SaveFault& onFault);

// A stored save before reconciliation, list positions as stored. A campus that is not the initial
// save's campus at its position is dropped (a fresh copy of that campus, without its start money,
// takes its place). Missing money is taken from `backupMoney` or is 0, never the start money.
// Answers how many stored campuses were kept; with none the document holds nothing to play.
int CheckStoredCampuses(SaveData& data, const SaveData& init, std::optional<float> backupMoney,
                        const SaveFault& onFault);

// A stored save after reconciliation (every list has the initial save's length): buildings and rooms
// carry the initial save's id at their position.
void CheckStoredLayout(SaveData& data, const SaveData& init, const SaveFault& onFault);

}  // namespace Ondo::Data
