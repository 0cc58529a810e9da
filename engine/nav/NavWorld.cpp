#include "engine/nav/NavWorld.h"

#include "engine/routine/RoutineRunner.h"

namespace engine::nav {

NavWorld::~NavWorld() {
    if (runner_) runner_->StopAll(this);
}

void NavWorld::SetGraph(std::shared_ptr<NavGraph> graph) {
    graph_ = std::move(graph);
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

std::shared_ptr<FloodPath> NavWorld::StartFlood(Vec3 origin, std::function<void(FloodPath&)> onDone) {
    auto flood = std::make_shared<FloodPath>(origin);
    queue_.push_back({flood, std::move(onDone)});
    if (runner_ && !(pumpId_ && runner_->IsRunning(pumpId_))) pumpId_ = runner_->Start(this, Pump());
    return flood;
}

void NavWorld::ProcessFloods(size_t cellBudget) {
    size_t used = 0;
    while (!queue_.empty() && used < cellBudget) {
        // Taken off the queue first: a completion may start further floods.
        Request req = std::move(queue_.front());
        queue_.pop_front();
        req.flood->Compute(graph_);
        used += graph_ ? static_cast<size_t>(graph_->CellCount()) : 1;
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
