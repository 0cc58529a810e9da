/*
 * Builds a grid of blocks under a new node and lays one blocking WalkableArea over its footprint.
 * The size measured last sets the area, so the blocks are taken to be equally large.
 */
#include "world/paths/WallGenerator.h"

#include "engine/Engine.h"
#include "foundation/Global.h"
#include "world/SceneFields.h"
#include "world/paths/WalkableArea.h"

namespace Paths {

void WallGenerator::Deserialize(const nlohmann::json& f) {
    // A missing x or z keeps its present value, but a missing block becomes empty, which means
    // cubes.
    x = Objects::SceneFields::ReadInt(f, "x", x);
    z = Objects::SceneFields::ReadInt(f, "z", z);
    block = Objects::SceneFields::ReadPath(f, "block");
}

engine::Node* WallGenerator::Generator() {
    auto& engine = GetEngine();
    engine::Node* wall = engine.CreateNode("wall");
    engine::Vec3 size;
    for (int i = 0; i < x; ++i) {
        for (int j = 0; j < z; ++j) {
            const std::string name = "wall_" + std::to_string(i) + "_" + std::to_string(j);
            engine::Node* b = block.empty() ? nullptr : engine.InstantiatePrefab(block, wall);
            if (b) {
                b->SetName(name);
            } else {
                // A unit cube; cubes carry no collider here, so there is none to take off.
                b = engine.CreateNode(name, wall);
                b->mesh = engine::Bounds{{0, 0, 0}, {1, 1, 1}};
            }
            size = Global::GetObjectSize(b);
            // Aims half a block past the cell's corner, so the wall begins at the node's origin:
            // for unit cubes, i = 2 gives x = 0.5 + 2 = 2.5.
            b->SetLocalPosition(
                Global::GetCenterPos(b, {size.x / 2 + size.x * i, size.y / 2, size.z / 2 + size.z * j}));
        }
    }
    // The wall's one collider: it keeps walkers off the whole wall.
    auto* area = wall->AddComponent<WalkableArea>();
    area->blocked = true;
    const float w = size.x * x, d = size.z * z;
    area->points = {{0, 0}, {w, 0}, {w, d}, {0, d}};
    return wall;
}

}  // namespace Paths
