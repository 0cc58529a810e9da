#pragma once
// Building a building or a room: the prices the build popup shows and the two actions.
#include "actions/PlayerAction.h"
#include "foundation/Constant.h"

namespace Actions {

// BuildingConfig.cost x the building cost cards; 0 for an unknown building.
float BuildingPrice(Constant::BuildingID bId);
// RoomConfig.cost x the room cost cards, a dormitory room dearer for each one already built there and
// for each building index; 0 for an unknown room.
float RoomPrice(Constant::BuildingID bId, int bIdx, int rIdx);

Check CheckBuildBuilding(Constant::BuildingID bId, int bIdx);
// Pays, broadcasts OnBuildingCreate (the building applies it) and reports the purchase.
Check BuildBuilding(Constant::BuildingID bId, int bIdx);

// A room can be built once its building is and the room before it is (the first one always).
Check CheckBuildRoom(Constant::BuildingID bId, int bIdx, int rIdx);
Check BuildRoom(Constant::BuildingID bId, int bIdx, int rIdx);

}  // namespace Actions
