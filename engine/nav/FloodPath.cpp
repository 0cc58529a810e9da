#include "engine/nav/FloodPath.h"

#include <algorithm>

#include "engine/nav/NavGraph.h"

namespace engine::nav {

void FloodPath::Compute(std::shared_ptr<NavGraph> graph) {
    graph_ = std::move(graph);
    done_ = true;
    reached_ = 0;
    dirs_.clear();
    if (!graph_) {
        status_ = PathStatus::NoGraph;
        return;
    }
    const NavGraph& g = *graph_;
    version_ = g.Version();
    const NearestPoint start = g.NearestWalkable(origin_);
    if (!start.found) {
        status_ = PathStatus::NoGraph;
        return;
    }
    originPoint_ = start.point;
    const size_t n = static_cast<size_t>(g.CellCount());
    dirs_.clear();

    // Dijkstra with integer move costs (5 and 7) on a ring of buckets: every queued distance lies within
    // 7 of the current one, so eight buckets hold them all apart.
    // Worked out a byte per cell in the graph's scratch, packed two to a byte at the end.
    NavGraph::FloodScratch& s = g.Scratch();
    s.dist.assign(n, UINT32_MAX);
    s.dirs.assign(n, kUnreached);
    for (auto& b : s.buckets) b.clear();
    int offsets[8];
    uint32_t costs[8];
    for (int d = 0; d < 8; ++d) {
        offsets[d] = g.NeighbourOffset(d);
        costs[d] = NavGraph::DirCost(d);
    }
    s.dist[start.cell] = 0;
    s.dirs[start.cell] = kOriginCell;
    s.buckets[0].push_back(start.cell);
    size_t pending = 1;
    uint32_t* dist = s.dist.data();
    uint8_t* dirs = s.dirs.data();
    for (uint32_t cur = 0; pending > 0; ++cur) {
        std::vector<int>& bucket = s.buckets[cur & 7];
        // Costs are never 0 or 8, so relaxing never appends to the bucket being read.
        for (size_t i = 0; i < bucket.size(); ++i) {
            const int c = bucket[i];
            if (dist[c] != cur) continue;
            ++reached_;
            for (uint8_t m = g.Moves(c); m; m &= static_cast<uint8_t>(m - 1)) {
                const int d = __builtin_ctz(m);
                const int nb = c + offsets[d];
                const uint32_t nd = cur + costs[d];
                if (nd < dist[nb]) {
                    dist[nb] = nd;
                    dirs[nb] = static_cast<uint8_t>(NavGraph::Opposite(d));
                    s.buckets[nd & 7].push_back(nb);
                    ++pending;
                }
            }
        }
        pending -= bucket.size();
        bucket.clear();
    }
    dirs_.assign((n + 1) / 2, 0);
    for (size_t c = 0; c < n; ++c) dirs_[c >> 1] |= static_cast<uint8_t>(dirs[c] << ((c & 1) * 4));
    dirs_.shrink_to_fit();
    status_ = PathStatus::Complete;
}

bool FloodPath::IsOutdated() const {
    return graph_ && graph_->Version() != version_;
}

PathStatus FloodPath::Trace(Vec3 from, std::vector<Vec3>& out) const {
    out.clear();
    if (!done_) return PathStatus::FloodNotReady;
    if (status_ != PathStatus::Complete) return status_;
    const NavGraph& g = *graph_;
    const NearestPoint start = g.NearestWalkable(from);
    if (!start.found) return PathStatus::NoGraph;
    int c = start.cell;
    // After a change the start may lie on cells the flood never saw; only a fresh flood can tell.
    const bool check = IsOutdated();
    if (Direction(c) == kUnreached) return check ? PathStatus::Stale : PathStatus::Unreachable;
    std::vector<int>& cells = g.CellScratch();
    cells.clear();
    for (int guard = g.CellCount(); Direction(c) != kOriginCell; --guard) {
        cells.push_back(c);
        const int d = Direction(c);
        if (guard <= 0 || d >= 8 || (check && !(g.Moves(c) & (1u << d)))) return PathStatus::Stale;
        c += g.NeighbourOffset(d);
    }
    cells.push_back(c);
    if (cells.size() == 1) {
        out.push_back(start.point);
        if (!(originPoint_ == start.point)) out.push_back(originPoint_);
        return PathStatus::Complete;
    }
    g.SmoothCells(start.point, cells, originPoint_, out);
    return PathStatus::Complete;
}

NavPath FloodPath::Trace(Vec3 from) const {
    NavPath path;
    path.status = Trace(from, path.points);
    return path;
}

}  // namespace engine::nav
