#pragma once
// The navigation service of an engine: the current walkable graph, queued flood computations whose
// completions are reported on the main loop, and local avoidance between walkers. Floods are worked out
// in slices of a cell budget per frame, so that a large graph never stalls one frame.
#include <deque>
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/nav/Avoidance.h"
#include "engine/nav/FloodPath.h"
#include "engine/nav/NavGraph.h"
#include "engine/nav/NavPath.h"
#include "engine/routine/Routine.h"

namespace engine {
class RoutineRunner;
}

namespace engine::nav {

class NavWorld {
public:
    // With a runner, queued floods are computed on later frames by a routine of the world; without one,
    // ProcessFloods must be called.
    explicit NavWorld(RoutineRunner* runner = nullptr) : runner_(runner) {}
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    void SetGraph(std::shared_ptr<NavGraph> graph);
    std::shared_ptr<NavGraph> Build(const NavGraphDesc& desc);  // builds and makes it current
    NavGraph* Graph() const { return graph_.get(); }
    const std::shared_ptr<NavGraph>& GraphPtr() const { return graph_; }
    // Raised by every cut or restore of the current graph and by every graph change.
    uint64_t GraphVersion() const { return graph_ ? graph_->Version() + (uint64_t(graphSerial_) << 40) : 0; }

    // Path operations on the current graph; without a graph they fail with NoGraph.
    NavPath FindPath(Vec3 from, Vec3 to) const;
    PathStatus FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& out) const;
    NearestPoint NearestWalkable(Vec3 p) const;

    // When a started flood works out its directions: at once, or when it is first asked for (Demand).
    enum class FloodStart { Now, OnFirstUse };
    // Queues a flood from `origin`; `onDone` runs on a later frame (never inside this call), once it is
    // computed (Now) or once it is ready to be asked for (OnFirstUse). Floods are handled in the order
    // they were started, on the graph current at that time.
    std::shared_ptr<FloodPath> StartFlood(Vec3 origin, std::function<void(FloodPath&)> onDone = {},
                                          FloodStart when = FloodStart::Now);
    // Queues the computation of a flood that is not done yet (nothing when it is done or queued).
    void Demand(const std::shared_ptr<FloodPath>& flood);
    // Works on queued floods until about `cellBudget` cells have been flooded; a flood cut off by the
    // budget goes on at the next call.
    void ProcessFloods(size_t cellBudget = SIZE_MAX);
    size_t PendingFloods() const { return queue_.size(); }
    // Cells flooded per frame by the world's routine: bounds the work of one frame (about 0.2 ms in
    // Release; a flood of the larger campus takes some 25 frames, searches answer its door meanwhile).
    size_t floodCellsPerFrame = 8'192;

    AvoidanceSystem& Avoidance() { return avoidance_; }

private:
    struct Request {
        std::shared_ptr<FloodPath> flood;
        std::function<void(FloodPath&)> onDone;
        bool compute = true;
    };
    Routine Pump();
    void Enqueue(Request req);

    RoutineRunner* runner_;
    uint64_t pumpId_ = 0;
    std::shared_ptr<NavGraph> graph_;
    uint32_t graphSerial_ = 0;
    std::deque<Request> queue_;
    AvoidanceSystem avoidance_;
};

}  // namespace engine::nav
