/*
 * Turns the WalkableArea components of a scene tree into the navigation graph. CollectAreas
 * gathers the shapes into walkable and blocked lists; BuildCampusGraph makes the graph from them,
 * installs it in the engine and then has the game manager cut the built items out of it.
 */
#include "world/paths/CampusGraph.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "world/GameManager.h"
#include "world/PathManager.h"
#include "world/paths/WalkableArea.h"
#include "world/paths/WallGenerator.h"

namespace Paths {

namespace {
void Collect(const engine::Node* node, engine::nav::NavGraphDesc& desc) {
    // An inactive node ends the walk for its whole subtree. A disabled area drops only itself,
    // since the children of its node are still visited.
    if (!node->ActiveInHierarchy()) return;
    if (const auto* area = node->GetComponent<WalkableArea>(); area && area->enabled()) {
        auto shape = area->Area();
        if (shape.Empty())
            engine::Log::Warning("{}: walkable area without a shape", node->Path());
        else
            (area->blocked ? desc.blocked : desc.walkable).push_back(std::move(shape));
    }
    for (auto& ch : node->Children()) Collect(ch.get(), desc);
}
}  // namespace

engine::nav::NavGraphDesc CollectAreas(const engine::Node* areasRoot, float cellSize) {
    engine::nav::NavGraphDesc desc;
    desc.cellSize = cellSize;
    if (areasRoot) Collect(areasRoot, desc);
    return desc;
}

std::shared_ptr<engine::nav::NavGraph> BuildCampusGraph(const engine::Node* areasRoot, float cellSize) {
    auto desc = CollectAreas(areasRoot, cellSize);
    // This return and the one below come before SetGraph, which is what leaves the current graph
    // in place.
    if (desc.walkable.empty()) return nullptr;
    auto graph = std::make_shared<engine::nav::NavGraph>(desc);
    if (graph->WalkableCount() == 0) {
        engine::Log::Warning("the campus areas hold no walkable cell");
        return nullptr;
    }
    // Installed before the cuts are refreshed, because they have to land in the new graph.
    Game::Current().Engine().GetNav().SetGraph(graph);
    // Items built before the graph existed cut nothing; they cut the new graph now.
    if (GameManager* gm = GameManager::GetInstance()) gm->RefreshObstacleCuts();
    return graph;
}

void RegisterPathComponents(engine::ComponentRegistry& registry) {
    registry.Register<PathManager>();
    registry.Register<WalkableArea>();
    registry.Register<WallGenerator>();
}

}  // namespace Paths
