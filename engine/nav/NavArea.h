#pragma once
// A flat area on the ground plane, given in world units on x/z (Vec2::y holds world z).
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Node;
}

namespace engine::nav {

class NavArea {
public:
    NavArea() = default;
    // A rectangle around `center`, turned by `yawDegrees` about the up axis like a node's rotation.
    static NavArea Rect(Vec2 center, Vec2 size, float yawDegrees = 0);
    // Any simple polygon (convex or not, either winding); fewer than three points is an empty area.
    static NavArea Polygon(std::vector<Vec2> points);
    // The ground footprint of a node's mesh bounds in world space (convex hull of the projected box);
    // empty when the node has no mesh.
    static NavArea Footprint(const Node& node);

    bool Empty() const { return points_.size() < 3; }
    const std::vector<Vec2>& Points() const { return points_; }
    Vec2 Min() const { return min_; }
    Vec2 Max() const { return max_; }

    bool Contains(Vec2 p) const;
    // True when the area and the open square [min, max] share interior (touching edges do not count).
    bool OverlapsBox(Vec2 boxMin, Vec2 boxMax) const;

private:
    explicit NavArea(std::vector<Vec2> points);
    std::vector<Vec2> points_;
    Vec2 min_, max_;
};

}  // namespace engine::nav
