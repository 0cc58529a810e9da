#pragma once
// The campus tree placed in a campus scene: buildings hold rooms, rooms hold items, items hold the
// points where one role uses them. List positions are the indices packed into uids and match the
// save's lists, so their order is binding.
//
// In scene files a list may be given as paths below the object ("rooms": ["A", "B/C"]); when it is
// left out it is the objects of that kind found below, in tree order, not looking inside deeper
// objects of the same kind.
#include <vector>

#include "world/Building.h"
#include "world/Item.h"
#include "world/ItemPoint.h"
#include "world/Queue.h"
#include "world/Room.h"
#include "world/TapObject.h"

namespace Objects {

// The buildings of a campus scene in scene order (below the node "Environment"), active or not.
std::vector<Building*> CollectBuildings(engine::Node* environment);

}  // namespace Objects
