#pragma once
// A path an agent can follow: world points on the ground plane and how the path came to be.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine::nav {

enum class PathStatus : uint8_t {
    Complete,       // points run from the start to the goal
    NoGraph,        // no graph, or a graph without a walkable cell
    Unreachable,    // start and goal lie in parts of the graph that do not connect
    FloodNotReady,  // the flood has not been computed yet
    Stale,          // the flood runs through cells that were cut after it was computed
};

const char* ToString(PathStatus status);

struct NavPath {
    PathStatus status = PathStatus::NoGraph;
    std::vector<Vec3> points;

    bool Ok() const { return status == PathStatus::Complete && !points.empty(); }
    float Length() const {
        float len = 0;
        for (size_t i = 1; i < points.size(); ++i) len += (points[i] - points[i - 1]).Length();
        return len;
    }

    // A ready path through the given points, searched nowhere (e.g. straight through a doorway).
    static NavPath FromPoints(std::vector<Vec3> pts) { return {PathStatus::Complete, std::move(pts)}; }
    static NavPath Straight(Vec3 from, Vec3 to) { return FromPoints({from, to}); }
};

}  // namespace engine::nav
