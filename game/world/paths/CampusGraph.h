#pragma once
// The walkable graph of a campus, built from the WalkableArea nodes authored in its scene.
#include <memory>

#include "engine/nav/NavGraph.h"

namespace engine {
class ComponentRegistry;
class Node;
}  // namespace engine

namespace Paths {

// The areas of the active WalkableArea components at and below `areasRoot`, in tree order.
engine::nav::NavGraphDesc CollectAreas(const engine::Node* areasRoot, float cellSize);
// Builds the graph, makes it the engine's current one and lets the built items cut their floor again.
// Null (and the current graph left alone) when the areas hold nothing walkable.
std::shared_ptr<engine::nav::NavGraph> BuildCampusGraph(const engine::Node* areasRoot, float cellSize);

// The scene components of walking paths: PathManager, WalkableArea, WallGenerator.
void RegisterPathComponents(engine::ComponentRegistry& registry);

}  // namespace Paths
