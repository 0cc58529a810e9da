#pragma once
// A walkable (or, with "blocked", a wall's) area of the campus floor, authored on a scene node: a
// rectangle of `size` around the node, or a polygon of `points`, both in the node's own x/z and turned
// with the node. The campus graph is built from every such area below the scene's "NavAreas" node.
//
// Scene fields: {"type": "WalkableArea", "size"?: [w, d], "points"?: [[x, z], ...], "blocked"?: false}.
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavArea.h"
#include "engine/scene/Component.h"

namespace Paths {

class WalkableArea : public engine::Component {
    ENGINE_COMPONENT(WalkableArea)
public:
    engine::Vec2 size;
    std::vector<engine::Vec2> points;
    bool blocked = false;

    void Deserialize(const nlohmann::json& fields) override;
    // The area on the ground plane in world units (empty when neither size nor points make one).
    engine::nav::NavArea Area() const;
};

}  // namespace Paths
