/*
 * Gathers the outermost buildings below a node; a null node gives an empty list.
 */
#include "world/WorldObjects.h"

#include "world/SceneFields.h"

namespace Objects {

std::vector<Building*> CollectBuildings(engine::Node* environment) {
    std::vector<Building*> out;
    if (environment) SceneFields::CollectBelow(environment, out);
    return out;
}

}  // namespace Objects
