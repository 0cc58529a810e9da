#pragma once
// Small walkable fields for the navigation tests: boxes, open fields with blocked areas, and a check that
// a path keeps to walkable cells.
#include <gtest/gtest.h>

#include <vector>

#include "engine/nav/NavGraph.h"

namespace NavFields {

using engine::Vec3;
using engine::nav::NavArea;
using engine::nav::NavGraph;
using engine::nav::NavGraphDesc;

inline NavArea Box(float x0, float z0, float x1, float z1) {
    return NavArea::Rect({(x0 + x1) / 2, (z0 + z1) / 2}, {x1 - x0, z1 - z0});
}

inline NavGraphDesc Field(float w, float d, std::vector<NavArea> blocked = {}, float cell = 0.5f) {
    NavGraphDesc desc;
    desc.cellSize = cell;
    desc.walkable = {Box(0, 0, w, d)};
    desc.blocked = std::move(blocked);
    return desc;
}

// Every leg of the path runs over walkable cells only.
inline void ExpectOnGraph(const NavGraph& g, const std::vector<Vec3>& pts) {
    ASSERT_FALSE(pts.empty());
    for (size_t i = 1; i < pts.size(); ++i)
        EXPECT_TRUE(g.LineOfSight(pts[i - 1], pts[i])) << "leg " << i << " leaves the walkable cells";
}

}  // namespace NavFields
