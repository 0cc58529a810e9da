#pragma once
// Quiet lookups of the current campus's saved records by position, for the check steps: a missing
// record is an answer ("unknown id") there, not an error worth logging.
#include "foundation/Constant.h"
#include "state/GameDataManager.h"

namespace Actions {

inline Ondo::Data::BuildingData* FindBuildingData(Constant::BuildingID bId, int bIdx) {
    if (bIdx < 0) return nullptr;
    int k = 0;
    for (auto& b : Ondo::Data::GameDataManager::instance().GetMapData().buildings)
        if (b.id == static_cast<int>(bId) && k++ == bIdx) return &b;
    return nullptr;
}

inline Ondo::Data::RoomData* FindRoomData(Constant::BuildingID bId, int bIdx, int rIdx) {
    auto* b = FindBuildingData(bId, bIdx);
    if (!b || rIdx < 0 || rIdx >= static_cast<int>(b->rooms.size())) return nullptr;
    return &b->rooms[rIdx];
}

inline Ondo::Data::ItemData* FindItemData(Constant::BuildingID bId, int bIdx, int rIdx, int iIdx) {
    auto* r = FindRoomData(bId, bIdx, rIdx);
    if (!r || iIdx < 0 || iIdx >= static_cast<int>(r->items.size())) return nullptr;
    return &r->items[iIdx];
}

}  // namespace Actions
