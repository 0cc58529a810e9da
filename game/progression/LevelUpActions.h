#pragma once
// Raising an item's level (level 1 builds it): the price rules the level-up panel shows, and the action.
#include "actions/PlayerAction.h"
#include "config/ConfigRows.h"
#include "foundation/Constant.h"
#include "state/SaveData.h"

namespace Actions {

// The item level cost multiplier of a room: its cost cards x 1.5 for each campus after the first.
float ItemCostFactor(Constant::RoomID roomId);
// The next level's price before the factor; a level at or above the top (or a saved level past it)
// answers the top level's. 0 for an item without levels.
float NextItemCost(const Ondo::Data::ItemData& itemData, const Ondo::Data::ItemConfig& itemConfig);
// The item's level clamped to the levels it has (a saved level above the top counts as the top).
int ItemLevel(const Ondo::Data::ItemData& itemData, const Ondo::Data::ItemConfig& itemConfig);

Check CheckLevelUpItem(Constant::BuildingID bId, int bIdx, int rIdx, int iIdx);
// Pays, broadcasts OnItemLevelUp (the item's building applies it) and reports the purchase.
Check LevelUpItem(Constant::BuildingID bId, int bIdx, int rIdx, int iIdx);

}  // namespace Actions
