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
    // 7 of the current one, so eight buckets hold them all apart. Worked out in the graph's scratch,
    // which one flood holds at a time.
    NavGraph::FloodScratch& s = g.Scratch();
    ticket_ = ++s.lastTicket;
    s.holder = ticket_;
    s.cells.assign(n, UINT32_MAX);
    for (size_t& size : s.size) size = 0;
    s.cells[start.cell] = kOriginCell;
    if (s.buckets[0].empty()) s.buckets[0].resize(64);
    s.buckets[0][0] = start.cell;
    s.size[0] = 1;
    pending_ = 1;
    cur_ = 0;
    active_ = true;
}

namespace {

// How many queued cells ahead Advance asks the memory for.
constexpr size_t kPrefetchAhead = 16;

// A cell of the scratch: (distance << 5) | (diagonal << 4) | step, unreached all ones. Compared as
// numbers above the step, a cell holds the shorter way, and of equally short ways the straight one.
constexpr uint32_t Key(uint32_t dist, int step) {
    return dist << 5 | static_cast<uint32_t>((step & 1) << 4 | step);
}

// One move of the flood from cell c in direction D, arriving at distance `nd`, without a branch on the
// outcome: a neighbour that was farther, or as far by a diagonal, takes the step back; one that was
// farther is queued at `out`. Unless `Open`, a move the cell lacks looks at the cell itself, which it
// leaves as it is.
template <int D, bool Open>
inline __attribute__((always_inline)) void Relax(uint32_t* cells, int c, int offset, unsigned moves,
                                                 uint32_t nd, int*& out) {
    const bool can = Open || ((moves >> D) & 1);
    const int nb = c + (Open || can ? offset : 0);
    const uint32_t w = cells[nb];
    const uint32_t key = Key(nd, NavGraph::Opposite(D));
    // Of equally short ways a straight step wins: the field then turns only where the way does, which
    // keeps its runs few.
    const bool takes = can & (w > (key | 0xF));
    const bool farther = (D & 1) ? takes : (can & (w > (nd << 5 | 0x1F)));
    cells[nb] = takes ? key : w;
    *out = nb;
    out += farther;
}

// Straight steps first, then diagonal ones, each into its own queue.
template <bool Open>
inline __attribute__((always_inline)) void RelaxAll(uint32_t* cells, int c, const int* offsets, unsigned m,
                                                    uint32_t afterStraight, uint32_t afterDiagonal, int*& outS,
                                                    int*& outD) {
    Relax<0, Open>(cells, c, offsets[0], m, afterStraight, outS);
    Relax<2, Open>(cells, c, offsets[2], m, afterStraight, outS);
    Relax<4, Open>(cells, c, offsets[4], m, afterStraight, outS);
    Relax<6, Open>(cells, c, offsets[6], m, afterStraight, outS);
    Relax<1, Open>(cells, c, offsets[1], m, afterDiagonal, outD);
    Relax<3, Open>(cells, c, offsets[3], m, afterDiagonal, outD);
    Relax<5, Open>(cells, c, offsets[5], m, afterDiagonal, outD);
    Relax<7, Open>(cells, c, offsets[7], m, afterDiagonal, outD);
}

}  // namespace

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
    for (int d = 0; d < 8; ++d) offsets[d] = g.NeighbourOffset(d);
    uint32_t* cells = s.cells.data();
    const uint8_t* moves = g.moves_.data();
    int reached = reached_;
    size_t pending = pending_;
    size_t used = 0;
    for (; pending > 0 && used < cellBudget; ++cur_) {
        const size_t k = cur_ & 7, ks = (cur_ + 5) & 7, kd = (cur_ + 7) & 7;
        const size_t count = s.size[k];
        // Relaxing queues straight steps at +5 and diagonal ones at +7 only, at most four each a cell.
        std::vector<int>& straight = s.buckets[ks];
        std::vector<int>& diagonal = s.buckets[kd];
        if (straight.size() < s.size[ks] + 4 * count)
            straight.resize(std::max(s.size[ks] + 4 * count, 2 * straight.size()));
        if (diagonal.size() < s.size[kd] + 4 * count)
            diagonal.resize(std::max(s.size[kd] + 4 * count, 2 * diagonal.size()));
        int* const straightBegin = straight.data();
        int* const diagonalBegin = diagonal.data();
        int* outS = straightBegin + s.size[ks];
        int* outD = diagonalBegin + s.size[kd];
        const uint32_t here = cur_;
        const uint32_t afterStraight = here + NavGraph::kStraightCost;
        const uint32_t afterDiagonal = here + NavGraph::kDiagonalCost;
        const int* in = s.buckets[k].data();
        for (size_t i = 0; i < count; ++i) {
            // The queue says which cells come next, far apart in memory: ask for them ahead.
            if (i + kPrefetchAhead < count) {
                const int ahead = in[i + kPrefetchAhead];
                __builtin_prefetch(cells + ahead);
                __builtin_prefetch(moves + ahead);
            }
            const int c = in[i];
            if ((cells[c] >> 5) != here) continue;  // queued again nearer since
            ++reached;
            const unsigned m = moves[c];
            if (m == 0xFF)  // open ground, most cells
                RelaxAll<true>(cells, c, offsets, m, afterStraight, afterDiagonal, outS, outD);
            else
                RelaxAll<false>(cells, c, offsets, m, afterStraight, afterDiagonal, outS, outD);
        }
        const size_t pushed = static_cast<size_t>(outS - straightBegin) - s.size[ks] +
                              static_cast<size_t>(outD - diagonalBegin) - s.size[kd];
        s.size[ks] = static_cast<size_t>(outS - straightBegin);
        s.size[kd] = static_cast<size_t>(outD - diagonalBegin);
        s.size[k] = 0;
        used += count;
        pending = pending - count + pushed;
    }
    reached_ = reached;
    pending_ = pending;
    if (pending_ == 0) Finish();
    return used;
}

void FloodPath::Finish() {
    const NavGraph& g = *graph_;
    NavGraph::FloodScratch& s = g.Scratch();
    const uint32_t* cells = s.cells.data();
    const uint8_t* walk = g.walk_.data();
    const uint8_t* moves = g.moves_.data();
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
            int offset = 0;
            uint32_t cost = 0;
            for (int x = x0, c = g.Index(x0, z); x < x1; ++x, ++c) {
                if (!walk[c]) continue;
                const int dir = static_cast<int>(cells[c] & 0xF);
                if (dir == step) continue;
                // Any step to a neighbour one move nearer the origin is as short: keep the run going
                // when the run's step is one of them.
                if (step >= 0 && step < 8 && dir < 8 && (moves[c] & (1u << step)) &&
                    (cells[c + offset] >> 5) + cost == (cells[c] >> 5))
                    continue;
                step = dir;
                if (step < 8) {
                    offset = g.NeighbourOffset(step);
                    cost = NavGraph::DirCost(step);
                }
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
