#include "engine/nav/FloodPath.h"

#include <algorithm>

#include "engine/nav/NavGraph.h"

namespace engine::nav {

void FloodPath::Compute(std::shared_ptr<NavGraph> graph) {
    Begin(std::move(graph));
    while (active_) Advance(SIZE_MAX);
}

void FloodPath::Begin(std::shared_ptr<NavGraph> graph) {
    graph_ = std::move(graph);
    done_ = false;
    active_ = false;
    status_ = PathStatus::FloodNotReady;
    reached_ = 0;
    runs_.clear();
    segmentStart_.clear();
    auto fail = [this] {
        done_ = true;
        status_ = PathStatus::NoGraph;
    };
    if (!graph_) return fail();
    const NavGraph& g = *graph_;
    version_ = g.Version();
    const NearestPoint start = g.NearestWalkable(origin_);
    if (!start.found) return fail();
    originPoint_ = start.point;
    originCell_ = start.cell;
    width_ = g.Width();
    const size_t n = static_cast<size_t>(g.CellCount());

    // Dijkstra with integer move costs (5 and 7) on a ring of buckets: every queued distance lies within
    // 7 of the current one, so eight buckets hold them all apart. Worked out a byte per cell in the
    // graph's scratch, which one flood holds at a time.
    NavGraph::FloodScratch& s = g.Scratch();
    ticket_ = ++s.lastTicket;
    s.holder = ticket_;
    s.dist.assign(n, UINT32_MAX);
    s.dirs.assign(n, kUnreached);
    for (auto& b : s.buckets) b.clear();
    s.dist[start.cell] = 0;
    s.dirs[start.cell] = kOriginCell;
    s.buckets[0].push_back(start.cell);
    pending_ = 1;
    cur_ = 0;
    active_ = true;
}

size_t FloodPath::Advance(size_t cellBudget) {
    if (!active_) return 0;
    const NavGraph& g = *graph_;
    NavGraph::FloodScratch& s = g.Scratch();
    if (s.holder != ticket_ || g.Version() != version_) {
        // Another flood took the scratch, or the cells changed under this one.
        Begin(graph_);
        if (!active_) return 0;
    }
    int offsets[8];
    uint32_t costs[8];
    for (int d = 0; d < 8; ++d) {
        offsets[d] = g.NeighbourOffset(d);
        costs[d] = NavGraph::DirCost(d);
    }
    uint32_t* dist = s.dist.data();
    uint8_t* dirs = s.dirs.data();
    size_t used = 0;
    for (; pending_ > 0 && used < cellBudget; ++cur_) {
        std::vector<int>& bucket = s.buckets[cur_ & 7];
        // Costs are never 0 or 8, so relaxing never appends to the bucket being read.
        for (size_t i = 0; i < bucket.size(); ++i) {
            const int c = bucket[i];
            if (dist[c] != cur_) continue;
            ++reached_;
            for (uint8_t m = g.Moves(c); m; m &= static_cast<uint8_t>(m - 1)) {
                const int d = __builtin_ctz(m);
                const int nb = c + offsets[d];
                const uint32_t nd = cur_ + costs[d];
                if (nd < dist[nb]) {
                    dist[nb] = nd;
                    dirs[nb] = static_cast<uint8_t>(NavGraph::Opposite(d));
                    s.buckets[nd & 7].push_back(nb);
                    ++pending_;
                } else if (nd == dist[nb] && !(d & 1) && (dirs[nb] & 1)) {
                    // Of equally short ways a straight step wins: the field then turns only where the
                    // way does, which keeps its runs few.
                    dirs[nb] = static_cast<uint8_t>(NavGraph::Opposite(d));
                }
            }
        }
        used += bucket.size();
        pending_ -= bucket.size();
        bucket.clear();
    }
    if (pending_ == 0) Finish();
    return used;
}

void FloodPath::Finish() {
    const NavGraph& g = *graph_;
    NavGraph::FloodScratch& s = g.Scratch();
    const uint8_t* dirs = s.dirs.data();
    const uint32_t* dist = s.dist.data();
    segments_ = (width_ + kSegmentCells - 1) / kSegmentCells;
    segmentStart_.assign(static_cast<size_t>(g.Depth()) * segments_ + 1, 0);
    runs_.clear();
    size_t segment = 0;
    for (int z = 0; z < g.Depth(); ++z) {
        for (int x0 = 0; x0 < width_; x0 += kSegmentCells, ++segment) {
            const uint32_t first = static_cast<uint32_t>(runs_.size());
            segmentStart_[segment] = first;
            const int x1 = std::min(width_, x0 + kSegmentCells);
            int step = -1;
            for (int x = x0, c = g.Index(x0, z); x < x1; ++x, ++c) {
                if (!g.IsWalkable(c) || dirs[c] == step) continue;
                // Any step to a neighbour one move nearer the origin is as short: keep the run going
                // when the run's step is one of them.
                if (step >= 0 && step < 8 && dirs[c] < 8 && (g.Moves(c) & (1u << step)) &&
                    dist[c + g.NeighbourOffset(step)] + NavGraph::DirCost(step) == dist[c])
                    continue;
                step = dirs[c];
                runs_.push_back(static_cast<uint16_t>(((x - x0) << 4) | step));
            }
            if (runs_.size() == first)
                runs_.push_back(kUnreached);
            else
                runs_[first] &= 0xF;  // the segment's first run starts at its first cell
        }
    }
    segmentStart_[segment] = static_cast<uint32_t>(runs_.size());
    runs_.shrink_to_fit();
    s.holder = 0;
    active_ = false;
    done_ = true;
    status_ = PathStatus::Complete;
}

uint8_t FloodPath::Direction(int cell) const {
    if (segmentStart_.empty() || cell < 0) return kUnreached;
    const int x = cell % width_;
    const size_t segment = static_cast<size_t>(cell / width_) * segments_ + x / kSegmentCells;
    if (segment + 1 >= segmentStart_.size()) return kUnreached;
    const uint16_t key = static_cast<uint16_t>(((x % kSegmentCells) << 4) | 0xF);
    const uint16_t* lo = runs_.data() + segmentStart_[segment];
    const uint16_t* hi = runs_.data() + segmentStart_[segment + 1];
    // The last run starting at or before the cell; every segment's first run starts at its first cell.
    const uint16_t* it = std::upper_bound(lo + 1, hi, key);
    return static_cast<uint8_t>(it[-1] & 0xF);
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
    for (int guard = g.CellCount(); c != originCell_; --guard) {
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
