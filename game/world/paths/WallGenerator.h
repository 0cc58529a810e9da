#pragma once
// Level-authoring tool: builds a block wall of x by z blocks on a new node "wall", with one blocking
// area over the whole wall. Not used by the running game.
//
// Scene fields: {"type": "WallGenerator", "x": 4, "z": 1, "block"?: "Prefabs/..."}.
#include <string>

#include "engine/scene/Component.h"

namespace Paths {

class WallGenerator : public engine::Component {
    ENGINE_COMPONENT(WallGenerator)
public:
    int x = 0;
    int z = 0;
    // Prefab of one block; empty: a unit cube.
    std::string block;

    void Deserialize(const nlohmann::json& fields) override;
    // Returns the new "wall" node (a root node).
    engine::Node* Generator();
};

}  // namespace Paths
