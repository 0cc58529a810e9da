#pragma once
// How a built item takes its floor out of the walkable graph: a cut per mesh of its model, undone
// when the item is hidden. The world calls only these two operations; by default they cut the
// engine's current graph (a cut made on a graph that has since been replaced is simply dropped).
#include <cstdint>
#include <functional>

#include "foundation/Game.h"

namespace engine {
class Node;
}

namespace Objects {

struct NavObstacle {
    // 0: nothing was cut (no graph, or a node without a mesh).
    using Handle = uint64_t;
    std::function<Handle(const engine::Node& meshNode)> Cut;
    std::function<void(Handle)> Restore;

    // The operations in use; starts with the engine's graph.
    static NavObstacle& Current();
};

}  // namespace Objects
