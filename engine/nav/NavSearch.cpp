// The searched path of a graph: A* over jump points (straight and diagonal runs skipped in one go).
#include <algorithm>
#include <cstdlib>

#include "engine/nav/NavGraph.h"

namespace engine::nav {

namespace {

uint32_t Heuristic(int ax, int az, int bx, int bz) {
    const uint32_t dx = static_cast<uint32_t>(std::abs(ax - bx));
    const uint32_t dz = static_cast<uint32_t>(std::abs(az - bz));
    const uint32_t lo = std::min(dx, dz), hi = std::max(dx, dz);
    return NavGraph::kStraightCost * hi + (NavGraph::kDiagonalCost - NavGraph::kStraightCost) * lo;
}

// f = g * kCostWeight + h * kHeuristicWeight.
constexpr uint32_t kCostWeight = 1, kHeuristicWeight = 1;

constexpr uint8_t Bit(int d) {
    return static_cast<uint8_t>(1u << (d & 7));
}

}  // namespace

int NavGraph::ScanLine(const uint64_t* line, const uint64_t* sideA, const uint64_t* sideB, int words, int p0,
                       int step, int goal) const {
    // Stops: blocked cells, cells whose side opens where the cell behind had it closed, the goal.
    auto word = [](const uint64_t* bits, int k, int words) -> uint64_t {
        return bits && k >= 0 && k < words ? bits[k] : 0;
    };
    if (step > 0) {
        const int p = p0 + 1;
        for (int k = p >> 6; k < words; ++k) {
            const uint64_t a = word(sideA, k, words), b = word(sideB, k, words);
            const uint64_t aBack = (a << 1) | (word(sideA, k - 1, words) >> 63);
            const uint64_t bBack = (b << 1) | (word(sideB, k - 1, words) >> 63);
            uint64_t stop = ~line[k] | (a & ~aBack) | (b & ~bBack);
            if (goal >= 0 && (goal >> 6) == k) stop |= 1ull << (goal & 63);
            if (k == (p >> 6)) stop &= ~0ull << (p & 63);
            if (!stop) continue;
            const int at = k * 64 + __builtin_ctzll(stop);
            return (line[k] >> (at & 63)) & 1 ? at : -1;
        }
        return -1;
    }
    const int p = p0 - 1;
    for (int k = p >> 6; k >= 0 && p >= 0; --k) {
        const uint64_t a = word(sideA, k, words), b = word(sideB, k, words);
        const uint64_t aBack = (a >> 1) | (word(sideA, k + 1, words) << 63);
        const uint64_t bBack = (b >> 1) | (word(sideB, k + 1, words) << 63);
        uint64_t stop = ~line[k] | (a & ~aBack) | (b & ~bBack);
        if (goal >= 0 && (goal >> 6) == k) stop |= 1ull << (goal & 63);
        if (k == (p >> 6)) stop &= ~0ull >> (63 - (p & 63));
        if (!stop) continue;
        const int at = k * 64 + 63 - __builtin_clzll(stop);
        return (line[k] >> (at & 63)) & 1 ? at : -1;
    }
    return -1;
}

// From `c`, steps in the straight direction d until a cell where a turn may be needed: one with a side
// opening that the cell behind did not have, or the goal. -1 when a blocked cell comes first. Scanned
// 64 cells at a time on the bit lines.
int NavGraph::JumpStraight(int c, int d, int goal) const {
    const int x = CellX(c), z = CellZ(c), gx = CellX(goal), gz = CellZ(goal);
    if (d == 0 || d == 4) {
        auto row = [&](int r) { return r >= 0 && r < depth_ ? &rowBits_[size_t(r) * rowWords_] : nullptr; };
        const int at = ScanLine(row(z), row(z + 1), row(z - 1), rowWords_, x, d == 0 ? 1 : -1, gz == z ? gx : -1);
        return at < 0 || at >= width_ ? -1 : Index(at, z);
    }
    auto col = [&](int k) { return k >= 0 && k < width_ ? &colBits_[size_t(k) * colWords_] : nullptr; };
    const int at = ScanLine(col(x), col(x + 1), col(x - 1), colWords_, z, d == 2 ? 1 : -1, gx == x ? gz : -1);
    return at < 0 || at >= depth_ ? -1 : Index(x, at);
}

// Steps along the diagonal d until a cell from which one of its two straight parts reaches a jump point.
int NavGraph::JumpDiagonal(int c, int d, int goal) const {
    const int step = offsets_[d];
    for (;;) {
        if (!(moves_[c] & Bit(d))) return -1;
        c += step;
        if (c == goal) return c;
        if (JumpStraight(c, (d + 7) & 7, goal) >= 0 || JumpStraight(c, (d + 1) & 7, goal) >= 0) return c;
    }
}

bool NavGraph::Search(int start, int goal) const {
    const size_t n = walk_.size();
    if (g_.size() != n) {
        g_.assign(n, 0);
        stamp_.assign(n, 0);
        parent_.assign(n, 0);
        from_.assign(n, -1);
        searchStamp_ = 0;
    }
    if (searchStamp_ >= UINT32_MAX - 2) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        searchStamp_ = 0;
    }
    searchStamp_ += 2;
    const uint32_t open = searchStamp_, closed = searchStamp_ + 1;
    const int gx = CellX(goal), gz = CellZ(goal);
    // Jumps open so few cells that the plain (admissible) heuristic is cheap: the chains are shortest.
    auto key = [](uint32_t g, uint32_t h) {
        return (static_cast<uint64_t>(g * kCostWeight + h * kHeuristicWeight) << 32) | h;
    };
    auto later = [](const HeapEntry& a, const HeapEntry& b) {
        return a.key > b.key || (a.key == b.key && a.cell > b.cell);
    };
    constexpr uint8_t kAnyWay = 8;
    heap_.clear();
    g_[start] = 0;
    stamp_[start] = open;
    parent_[start] = kAnyWay;
    from_[start] = -1;
    heap_.push_back({key(0, Heuristic(CellX(start), CellZ(start), gx, gz)), start, 0});
    bool found = false;
    while (!heap_.empty()) {
        std::pop_heap(heap_.begin(), heap_.end(), later);
        const HeapEntry top = heap_.back();
        heap_.pop_back();
        const int c = top.cell;
        if (stamp_[c] == closed || top.g != g_[c]) continue;  // superseded entry
        if (c == goal) {
            found = true;
            break;
        }
        stamp_[c] = closed;
        // Ways worth trying from here: all at the start; else on along the way it came, and the turns a
        // corner may have opened (after a straight step the sides and their diagonals, after a diagonal
        // step its two straight parts).
        const int in = parent_[c];
        uint8_t ways = moves_[c];
        if (in != kAnyWay)
            ways &= (in & 1) ? static_cast<uint8_t>(Bit(in) | Bit(in + 1) | Bit(in + 7))
                             : static_cast<uint8_t>(Bit(in) | Bit(in + 1) | Bit(in + 7) | Bit(in + 2) | Bit(in + 6));
        for (uint8_t m = ways; m; m &= static_cast<uint8_t>(m - 1)) {
            const int d = __builtin_ctz(m);
            const int jp = (d & 1) ? JumpDiagonal(c, d, goal) : JumpStraight(c, d, goal);
            if (jp < 0 || stamp_[jp] == closed) continue;
            const int steps = std::max(std::abs(CellX(jp) - CellX(c)), std::abs(CellZ(jp) - CellZ(c)));
            const uint32_t ng = top.g + DirCost(d) * static_cast<uint32_t>(steps);
            if (stamp_[jp] == open && ng >= g_[jp]) continue;
            g_[jp] = ng;
            stamp_[jp] = open;
            parent_[jp] = static_cast<uint8_t>(d);
            from_[jp] = c;
            heap_.push_back({key(ng, Heuristic(CellX(jp), CellZ(jp), gx, gz)), jp, ng});
            std::push_heap(heap_.begin(), heap_.end(), later);
        }
    }
    if (!found) return false;
    // Back from the goal over the jump points, every cell between them included.
    cells_.clear();
    for (int c = goal; c != start; c = from_[c]) {
        const int back = offsets_[Opposite(parent_[c])];
        for (int k = c; k != from_[c]; k += back) cells_.push_back(k);
    }
    cells_.push_back(start);
    std::reverse(cells_.begin(), cells_.end());
    return true;
}

}  // namespace engine::nav
