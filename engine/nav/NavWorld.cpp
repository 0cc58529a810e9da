/*
 * Passes path queries to the current graph and works off a first-in, first-out queue of floods.
 * Enqueue starts the Pump routine when there is a runner and no pump is running; Pump waits a
 * frame, spends a cell budget in ProcessFloods and ends once the queue is empty, to be started
 * again by the next request.
 */
#include "engine/nav/NavWorld.h"

#include <algorithm>

#include "engine/routine/RoutineRunner.h"

namespace engine::nav {

NavWorld::~NavWorld() {
    // Pump uses this object after each wait, so its routine must stop before the queue goes.
    if (runner_) runner_->StopAll(this);
}

void NavWorld::SetGraph(std::shared_ptr<NavGraph> graph) {
    graph_ = std::move(graph);
    // Makes GraphVersion change even when the old and new graph have the same Version.
    ++graphSerial_;
}

std::shared_ptr<NavGraph> NavWorld::Build(const NavGraphDesc& desc) {
    SetGraph(std::make_shared<NavGraph>(desc));
    return graph_;
}

NavPath NavWorld::FindPath(Vec3 from, Vec3 to) const {
    NavPath path;
    path.status = FindPath(from, to, path.points);
    return path;
}

PathStatus NavWorld::FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& out) const {
    out.clear();
    return graph_ ? graph_->FindPath(from, to, out) : PathStatus::NoGraph;
}

NearestPoint NavWorld::NearestWalkable(Vec3 p) const {
    return graph_ ? graph_->NearestWalkable(p) : NearestPoint{};
}

std::shared_ptr<FloodPath> NavWorld::StartFlood(Vec3 origin, std::function<void(FloodPath&)> onDone,
                                                FloodStart when) {
    auto flood = std::make_shared<FloodPath>(origin);
    Enqueue({flood, std::move(onDone), when == FloodStart::Now});
    return flood;
}

void NavWorld::Demand(const std::shared_ptr<FloodPath>& flood) {
    if (!flood || flood->IsDone()) return;
    // A queued request that does not compute is no match: it only reports, so one that computes
    // goes in behind it.
    for (const Request& r : queue_)
        if (r.flood == flood && r.compute) return;
    Enqueue({flood, {}, true});
}

void NavWorld::Enqueue(Request req) {
    queue_.push_back(std::move(req));
    if (runner_ && !(pumpId_ && runner_->IsRunning(pumpId_))) pumpId_ = runner_->Start(this, Pump());
}

void NavWorld::ProcessFloods(size_t cellBudget) {
    size_t used = 0;
    while (!queue_.empty() && used < cellBudget) {
        if (queue_.front().compute) {
            FloodPath& flood = *queue_.front().flood;
            if (!flood.InProgress() || flood.Graph() != graph_) flood.Begin(graph_);
            // Counts at least 1, so that floods reporting no cells still use up the budget. With
            // 8192 to spend, a flood of 3000 leaves 5192 for the next.
            used += std::max<size_t>(1, flood.Advance(cellBudget - used));
            if (flood.InProgress()) break;  // goes on at the next call
        }
        // Taken off the queue first: a completion may start further floods.
        Request req = std::move(queue_.front());
        queue_.pop_front();
        if (req.onDone) req.onDone(*req.flood);
    }
}

Routine NavWorld::Pump() {
    while (!queue_.empty()) {
        co_await NextFrame{};
        ProcessFloods(floodCellsPerFrame);
    }
}

}  // namespace engine::nav
