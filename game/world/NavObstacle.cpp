/*
 * Supplies the default cut and restore operations, which take a node's footprint out of the
 * engine's current graph and later put it back. A successful cut is filed under a fresh handle
 * with its graph and the graph's own cut id, and restoring goes from the handle back to both. The
 * table holds graphs weakly, so it doesn't keep a replaced one alive.
 */
#include "world/NavObstacle.h"

#include <map>
#include <memory>

#include "engine/Engine.h"
#include "engine/nav/NavArea.h"
#include "engine/nav/NavGraph.h"

namespace Objects {

namespace {

struct EngineCuts {
    struct Entry {
        std::weak_ptr<engine::nav::NavGraph> graph;
        engine::nav::NavGraph::CutId id = 0;
    };
    std::map<NavObstacle::Handle, Entry> cuts;
    NavObstacle::Handle next = 1;
};

NavObstacle EngineNavObstacle() {
    NavObstacle ops;
    ops.Cut = [](const engine::Node& node) -> NavObstacle::Handle {
        const auto& graph = Game::Current().Engine().GetNav().GraphPtr();
        if (!graph) return 0;
        const auto area = engine::nav::NavArea::Footprint(node);
        if (area.Empty()) return 0;
        const auto id = graph->Cut(area);
        if (id == 0) return 0;
        auto& state = GameStatic<EngineCuts>();
        // Handles count from 1, which keeps 0 free to mean that nothing was cut.
        const NavObstacle::Handle h = state.next++;
        state.cuts[h] = {graph, id};
        return h;
    };
    ops.Restore = [](NavObstacle::Handle h) {
        auto& state = GameStatic<EngineCuts>();
        auto it = state.cuts.find(h);
        // Restoring 0, or the same handle twice, finds no entry and does nothing.
        if (it == state.cuts.end()) return;
        if (auto graph = it->second.graph.lock()) graph->Restore(it->second.id);
        state.cuts.erase(it);
    };
    return ops;
}

struct Holder {
    NavObstacle ops = EngineNavObstacle();
};

}  // namespace

NavObstacle& NavObstacle::Current() {
    return GameStatic<Holder>().ops;
}

}  // namespace Objects
