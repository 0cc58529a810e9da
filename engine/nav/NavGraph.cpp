/*
 * Turns walkable and blocked areas into a cell grid and answers point, sight and path queries on
 * it. base_ and cutCount_ are the inputs; Refresh derives walk_, the bit lines and moves_ from
 * them, so a change to either needs a Refresh over the touched box and a raised version_, which
 * makes the region labels rebuild. FindPath snaps both ends with NearestWalkable, rejects
 * unconnected pairs by Region, lets Search fill cells_ with a chain of cells and has SmoothCells
 * shorten it by LineOfSight. The const queries share mutable scratch buffers, so two of them must
 * not run at once.
 */
#include "engine/nav/NavGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine::nav {

const char* ToString(PathStatus status) {
    switch (status) {
        case PathStatus::Complete:
            return "complete";
        case PathStatus::NoGraph:
            return "no walkable graph";
        case PathStatus::Unreachable:
            return "unreachable";
        case PathStatus::FloodNotReady:
            return "flood not computed yet";
        case PathStatus::Stale:
            return "flood crosses cut cells";
    }
    // Reached only by a value that none of the cases lists.
    return "?";
}


// Lays the grid over the union of the walkable bounds, marks base_, then derives the rest with
// Refresh. The early returns leave width_ at 0, which CellAt, OverlappedCells and IsWalkable treat
// as a graph without cells.
NavGraph::NavGraph(const NavGraphDesc& desc) : cellSize_(desc.cellSize) {
    bool any = false;
    Vec2 lo, hi;
    for (const NavArea& a : desc.walkable) {
        if (a.Empty()) continue;
        if (!any) {
            lo = a.Min();
            hi = a.Max();
            any = true;
        }
        lo = {std::min(lo.x, a.Min().x), std::min(lo.y, a.Min().y)};
        hi = {std::max(hi.x, a.Max().x), std::max(hi.y, a.Max().y)};
    }
    // Written as a negation so that a NaN cell size is caught too; the fallback of 1 keeps later
    // divisions by cellSize_ defined.
    if (!(cellSize_ > 0) || !any) {
        if (!(cellSize_ > 0)) Log::Error("nav graph: cell size {} is not positive", cellSize_);
        cellSize_ = cellSize_ > 0 ? cellSize_ : 1;
        return;
    }
    // Cell borders sit on multiples of the cell size, so equal areas give equal cells wherever they are.
    origin_ = {std::floor(lo.x / cellSize_) * cellSize_, std::floor(lo.y / cellSize_) * cellSize_};
    // The slack absorbs float rounding: an extent of 10.00001 with cells of 0.5 gives 20.00002,
    // less the slack 19.99992, so 20 columns and not a 21st for a sliver.
    const double w = std::ceil((hi.x - origin_.x) / cellSize_ - 1e-4);
    const double d = std::ceil((hi.y - origin_.y) / cellSize_ - 1e-4);
    // Compared in double before the casts below, so a huge extent cannot overflow int.
    if (w * d > kMaxCells) {
        Log::Error("nav graph: {} x {} cells is too many; cell size {} too small", w, d, cellSize_);
        return;
    }
    width_ = std::max(1, static_cast<int>(w));
    depth_ = std::max(1, static_cast<int>(d));
    // Index steps for the 8 directions. Add one only after moves_ allows the direction: at a grid
    // edge the sum would land in another row.
    for (int k = 0; k < kDirCount; ++k) offsets_[k] = kDx[k] + kDz[k] * width_;
    const size_t n = static_cast<size_t>(width_) * depth_;
    base_.assign(n, 0);
    cutCount_.assign(n, 0);
    walk_.assign(n, 0);
    moves_.assign(n, 0);
    rowWords_ = (width_ + 63) / 64;
    colWords_ = (depth_ + 63) / 64;
    rowBits_.assign(static_cast<size_t>(depth_) * rowWords_, 0);
    colBits_.assign(static_cast<size_t>(width_) * colWords_, 0);

    // Walkable areas only set flags, so overlapping ones add up. The blocked areas come afterwards
    // because they clear what was set here.
    for (const NavArea& a : desc.walkable) {
        if (a.Empty()) continue;
        const int x0 = std::max(0, static_cast<int>(std::floor((a.Min().x - origin_.x) / cellSize_)));
        const int z0 = std::max(0, static_cast<int>(std::floor((a.Min().y - origin_.y) / cellSize_)));
        const int x1 =
            std::min(width_ - 1, static_cast<int>(std::floor((a.Max().x - origin_.x) / cellSize_)));
        const int z1 =
            std::min(depth_ - 1, static_cast<int>(std::floor((a.Max().y - origin_.y) / cellSize_)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                Vec3 c = CellCenter(Index(x, z));
                if (a.Contains({c.x, c.z})) base_[Index(x, z)] = 1;
            }
    }
    std::vector<int> cells;
    for (const NavArea& a : desc.blocked) {
        // Here overlap with the whole square counts, not just the centre, so a wall thinner than a
        // cell still closes the cells it runs through.
        OverlappedCells(a, cells);
        for (int c : cells) base_[c] = 0;
    }
    Refresh(0, 0, width_ - 1, depth_ - 1);
}

int NavGraph::CellAt(Vec3 p) const {
    if (width_ == 0) return -1;
    const float u = (p.x - origin_.x) / cellSize_, v = (p.z - origin_.y) / cellSize_;
    // The negated tests also turn away NaN, and comparing before the casts keeps the values within
    // int range.
    if (!(u >= 0) || !(v >= 0) || u >= width_ || v >= depth_) return -1;
    const int x = static_cast<int>(u), z = static_cast<int>(v);
    return InGrid(x, z) ? Index(x, z) : -1;
}

Vec3 NavGraph::CellCenter(int index) const {
    return {origin_.x + (CellX(index) + 0.5f) * cellSize_, 0, origin_.y + (CellZ(index) + 0.5f) * cellSize_};
}

void NavGraph::CellBox(int index, Vec2& lo, Vec2& hi) const {
    lo = {origin_.x + CellX(index) * cellSize_, origin_.y + CellZ(index) * cellSize_};
    hi = {lo.x + cellSize_, lo.y + cellSize_};
}

void NavGraph::OverlappedCells(const NavArea& area, std::vector<int>& out) const {
    out.clear();
    if (area.Empty() || width_ == 0) return;
    // The area's bounds pick the candidates and OverlapsBox decides. An area wholly off the grid
    // leaves x0 > x1 or z0 > z1 after clamping, so the loops do not run.
    const int x0 = std::max(0, static_cast<int>(std::floor((area.Min().x - origin_.x) / cellSize_)));
    const int z0 = std::max(0, static_cast<int>(std::floor((area.Min().y - origin_.y) / cellSize_)));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::floor((area.Max().x - origin_.x) / cellSize_)));
    const int z1 = std::min(depth_ - 1, static_cast<int>(std::floor((area.Max().y - origin_.y) / cellSize_)));
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            Vec2 lo, hi;
            CellBox(Index(x, z), lo, hi);
            if (area.OverlapsBox(lo, hi)) out.push_back(Index(x, z));
        }
}

// Brings the derived data of a box in line with base_ and cutCount_. Running it again on an
// unchanged box changes nothing.
void NavGraph::Refresh(int x0, int z0, int x1, int z1) {
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const int i = Index(x, z);
            const uint8_t w = base_[i] && cutCount_[i] == 0;
            // Adds only the difference from the old flag (-1, 0 or 1), so the total stays right
            // without a full recount; walk_ must therefore be overwritten after this line.
            walkableCount_ += static_cast<int>(w) - static_cast<int>(walk_[i]);
            walk_[i] = w;
            uint64_t& row = rowBits_[static_cast<size_t>(z) * rowWords_ + (x >> 6)];
            uint64_t& col = colBits_[static_cast<size_t>(x) * colWords_ + (z >> 6)];
            // Clears the bit, then sets it to w. Column 70 sits in word 1 (70 >> 6) at bit 6 (70 &
            // 63).
            row = (row & ~(1ull << (x & 63))) | (static_cast<uint64_t>(w) << (x & 63));
            col = (col & ~(1ull << (z & 63))) | (static_cast<uint64_t>(w) << (z & 63));
        }
    // A cell's moves depend on its neighbours, so the box grows by one cell each way. All walk_
    // flags of the box must be final by now.
    UpdateMoves(std::max(0, x0 - 1), std::max(0, z0 - 1), std::min(width_ - 1, x1 + 1),
                std::min(depth_ - 1, z1 + 1));
}

void NavGraph::UpdateMoves(int x0, int z0, int x1, int z1) {
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            uint8_t m = 0;
            if (walk_[Index(x, z)]) {
                // The straight moves go first because the diagonals below read their bits.
                for (int d = 0; d < kDirCount; d += 2)
                    if (WalkableXZ(x + kDx[d], z + kDz[d])) m |= static_cast<uint8_t>(1u << d);
                for (int d = 1; d < kDirCount; d += 2) {
                    // The straight directions on either side of the diagonal: 0 and 2 for d = 1, 6
                    // and 0 for d = 7, where the & 7 wraps round.
                    const uint8_t sides = static_cast<uint8_t>((1u << (d - 1)) | (1u << ((d + 1) & 7)));
                    if ((m & sides) == sides && WalkableXZ(x + kDx[d], z + kDz[d]))
                        m |= static_cast<uint8_t>(1u << d);
                }
            }
            moves_[Index(x, z)] = m;
        }
}

NavGraph::CutId NavGraph::Cut(const NavArea& area) {
    if (area.Empty()) return 0;
    CutRecord rec;
    OverlappedCells(area, rec.cells);
    // An inside-out box, so the first cell sets all four limits. It stays inside out when the area
    // misses the grid, hence the empty check before Refresh.
    rec.x0 = width_, rec.z0 = depth_, rec.x1 = -1, rec.z1 = -1;
    for (int c : rec.cells) {
        if (cutCount_[c] != UINT16_MAX) ++cutCount_[c];
        rec.x0 = std::min(rec.x0, CellX(c));
        rec.x1 = std::max(rec.x1, CellX(c));
        rec.z0 = std::min(rec.z0, CellZ(c));
        rec.z1 = std::max(rec.z1, CellZ(c));
    }
    if (!rec.cells.empty()) Refresh(rec.x0, rec.z0, rec.x1, rec.z1);
    // Ids start at 1, which leaves 0 free to mean that nothing was cut. A cut that hits no cells
    // still gets an id and raises the version.
    const CutId id = nextCut_++;
    cuts_.emplace(id, std::move(rec));
    ++version_;
    return id;
}

// Works from the cell list saved by Cut. Since cuts are counted, a cell under two of them goes
// from 2 to 1 here and stays blocked until the other is restored.
bool NavGraph::Restore(CutId id) {
    auto it = cuts_.find(id);
    if (it == cuts_.end()) return false;
    const CutRecord& rec = it->second;
    for (int c : rec.cells)
        if (cutCount_[c] > 0) --cutCount_[c];
    if (!rec.cells.empty()) Refresh(rec.x0, rec.z0, rec.x1, rec.z1);
    cuts_.erase(it);
    ++version_;
    return true;
}

// Searches square rings of cells outwards from the cell nearest to p and stops once no farther
// ring can do better.
NearestPoint NavGraph::NearestWalkable(Vec3 p, float maxDistance) const {
    NearestPoint best;
    if (walkableCount_ == 0 || !std::isfinite(p.x) || !std::isfinite(p.z)) return best;
    const int here = CellAt(p);
    if (IsWalkable(here)) return {true, {p.x, 0, p.z}, here, 0};

    const float u = (p.x - origin_.x) / cellSize_, v = (p.z - origin_.y) / cellSize_;
    // Clamped as a float first, since casting a far-off coordinate straight to int could overflow.
    // A point outside the grid starts from the closest border cell.
    const int cx =
        std::clamp(static_cast<int>(std::floor(std::clamp(u, -1.f, float(width_)))), 0, width_ - 1);
    const int cz =
        std::clamp(static_cast<int>(std::floor(std::clamp(v, -1.f, float(depth_)))), 0, depth_ - 1);
    // The ring that reaches the farthest grid edge, so the loop covers the whole grid if it has
    // to.
    const int rMax = std::max(std::max(cx, width_ - 1 - cx), std::max(cz, depth_ - 1 - cz));
    float bestSq = std::numeric_limits<float>::infinity();
    const float limitSq = maxDistance * maxDistance;
    auto consider = [&](int x, int z) {
        const int i = Index(x, z);
        if (!walk_[i]) return;
        const float lx = origin_.x + x * cellSize_, lz = origin_.y + z * cellSize_;
        // Distance to the cell's square along one axis, 0 while p is within its span. For a cell
        // spanning 2 to 3, p.x = 1.5 gives 0.5 and p.x = 2.4 gives 0.
        const float dx = std::max({lx - p.x, 0.f, p.x - (lx + cellSize_)});
        const float dz = std::max({lz - p.z, 0.f, p.z - (lz + cellSize_)});
        const float dsq = dx * dx + dz * dz;
        if (dsq > limitSq) return;
        // Rings do not visit cells in index order, so ties need the explicit index test.
        if (dsq < bestSq || (dsq == bestSq && i < best.cell)) {
            bestSq = dsq;
            best.cell = i;
        }
    };
    for (int r = 0; r <= rMax; ++r) {
        // Every cell of ring r is at least (r - 1) cells away from p (or from p's projection on the grid,
        // which is never farther from any cell than p itself).
        const float bound = std::max(0, r - 1) * cellSize_;
        // Strictly greater, so a ring that could still tie is scanned for a lower index. With
        // cells of 1 and a best distance of 1, ring 2 (bound 1) is visited and ring 3 (bound 2)
        // ends the search.
        if (best.cell >= 0 && bound * bound > bestSq) break;
        if (bound > maxDistance) break;
        const int zLo = cz - r, zHi = cz + r, xLo = std::max(0, cx - r), xHi = std::min(width_ - 1, cx + r);
        if (r == 0) {
            consider(cx, cz);
            continue;
        }
        for (int z = std::max(0, zLo); z <= std::min(depth_ - 1, zHi); ++z) {
            // The top and bottom rows of the ring are walked in full, the rows between only at
            // their two ends, so no cell is looked at twice.
            if (z == zLo || z == zHi) {
                for (int x = xLo; x <= xHi; ++x) consider(x, z);
            } else {
                if (cx - r >= 0) consider(cx - r, z);
                if (cx + r < width_) consider(cx + r, z);
            }
        }
    }
    if (best.cell < 0) return best;
    // The closest point of that cell, pulled in a hair so that it lies inside the cell.
    Vec2 lo, hi;
    CellBox(best.cell, lo, hi);
    // A point exactly on the upper border would belong to the next cell in CellAt, which may be
    // blocked.
    const float eps = cellSize_ * 1e-3f;
    best.found = true;
    best.point = {std::clamp(p.x, lo.x + eps, hi.x - eps), 0, std::clamp(p.z, lo.y + eps, hi.y - eps)};
    best.distance =
        std::sqrt((best.point.x - p.x) * (best.point.x - p.x) + (best.point.z - p.z) * (best.point.z - p.z));
    return best;
}

// Walks the cells under the segment in order, crossing whichever cell border comes next, and fails
// at the first blocked one.
bool NavGraph::LineOfSight(Vec3 a, Vec3 b) const {
    if (!IsWalkable(CellAt(a)) || !IsWalkable(CellAt(b))) return false;
    // Same float arithmetic as CellAt, so both agree on the end cells.
    const double u0 = float((a.x - origin_.x) / cellSize_), v0 = float((a.z - origin_.y) / cellSize_);
    const double u1 = float((b.x - origin_.x) / cellSize_), v1 = float((b.z - origin_.y) / cellSize_);
    int x = static_cast<int>(u0), z = static_cast<int>(v0);
    const int ex = static_cast<int>(u1), ez = static_cast<int>(v1);
    const double du = u1 - u0, dv = v1 - v0;
    const int sx = du > 0 ? 1 : (du < 0 ? -1 : 0), sz = dv > 0 ? 1 : (dv < 0 ? -1 : 0);
    const double inf = std::numeric_limits<double>::infinity();
    // dtx and dtz are the fractions of the segment between two borders of an axis. An axis without
    // motion gets infinity, so its border is never the next one.
    const double dtx = sx ? 1.0 / std::fabs(du) : inf, dtz = sz ? 1.0 / std::fabs(dv) : inf;
    // tx and tz are the fractions at which the next border is met. From (0.5, 0.5) to (2.5, 1.5)
    // in cells, tx = 0.25, 0.75 and tz = 0.5, so the walk steps x, z, x.
    double tx = sx > 0 ? (x + 1 - u0) * dtx : (sx < 0 ? (u0 - x) * dtx : inf);
    double tz = sz > 0 ? (z + 1 - v0) * dtz : (sz < 0 ? (v0 - z) * dtz : inf);
    // Borders between the end cells, 3 in that example. The budget ends the loop even if rounding
    // makes the walk miss the end cell.
    int steps = std::abs(ex - x) + std::abs(ez - z);
    while (steps > 0 && (x != ex || z != ez)) {
        if (std::fabs(tx - tz) < 1e-9) {
            // Through a corner: both cells beside it must be free.
            if (!WalkableXZ(x + sx, z) || !WalkableXZ(x, z + sz)) return false;
            x += sx;
            z += sz;
            tx += dtx;
            tz += dtz;
            steps -= 2;
        } else if (tx < tz) {
            x += sx;
            tx += dtx;
            --steps;
        } else {
            z += sz;
            tz += dtz;
            --steps;
        }
        if (!WalkableXZ(x, z)) return false;
    }
    return true;
}

void NavGraph::EnsureRegions() const {
    // version_ starts at 1 and regionVersion_ at 0, so the first call always builds; later calls
    // rebuild only after a Cut or Restore.
    if (regionVersion_ == version_ && region_.size() == walk_.size()) return;
    region_.assign(walk_.size(), -1);
    std::vector<int> queue;
    int next = 0;
    for (int s = 0; s < CellCount(); ++s) {
        // Each walkable cell without a label starts a new region. Allowed moves work both ways, so
        // the flood reaches the same set from whichever of its cells it starts.
        if (!walk_[s] || region_[s] >= 0) continue;
        queue.clear();
        queue.push_back(s);
        region_[s] = next;
        for (size_t qi = 0; qi < queue.size(); ++qi) {
            const int c = queue[qi];
            // m & (m - 1) drops the lowest set bit, so each allowed direction is taken once.
            for (uint8_t m = moves_[c]; m; m &= static_cast<uint8_t>(m - 1)) {
                const int n = c + offsets_[__builtin_ctz(m)];
                if (region_[n] < 0) {
                    // Labelled when queued, not when taken out, so a cell enters the queue only
                    // once.
                    region_[n] = next;
                    queue.push_back(n);
                }
            }
        }
        ++next;
    }
    regionVersion_ = version_;
}

int NavGraph::Region(int cell) const {
    if (!IsWalkable(cell)) return -1;
    EnsureRegions();
    return region_[cell];
}

// --- The searched path: A* over jump points (straight and diagonal runs skipped in one go) ---

namespace {

// The cheapest cost on an open grid: diagonals for the shorter side, straight steps for the rest.
// For 3 by 1 cells it is 5 * 3 + 2 * 1 = 17, that is 7 + 5 + 5. It never exceeds the real cost,
// which Search relies on.
uint32_t Heuristic(int ax, int az, int bx, int bz) {
    const uint32_t dx = static_cast<uint32_t>(std::abs(ax - bx));
    const uint32_t dz = static_cast<uint32_t>(std::abs(az - bz));
    const uint32_t lo = std::min(dx, dz), hi = std::max(dx, dz);
    return NavGraph::kStraightCost * hi + (NavGraph::kDiagonalCost - NavGraph::kStraightCost) * lo;
}

// Wraps modulo 8, so callers can pass sums such as in + 7.
constexpr uint8_t Bit(int d) {
    return static_cast<uint8_t>(1u << (d & 7));
}

}  // namespace

int NavGraph::ScanLine(const uint64_t* line, const uint64_t* sideA, const uint64_t* sideB, int words, int p0,
                       int step, int goal) const {
    // Stops: blocked cells, cells whose side opens where the cell behind had it closed, the goal.
    auto word = [](const uint64_t* bits, int k, int words) -> uint64_t {
        // A side line beyond the grid comes as null and reads as closed, as do words past either
        // end.
        return bits && k >= 0 && k < words ? bits[k] : 0;
    };
    if (step > 0) {
        const int p = p0 + 1;
        for (int k = p >> 6; k < words; ++k) {
            const uint64_t a = word(sideA, k, words), b = word(sideB, k, words);
            // Shifted so that each bit shows the side one cell behind, with the carry from the
            // word before. Side cells 2 and 3 open give a = 1100, aBack = 11000 and a & ~aBack =
            // 0100: it opens at 2.
            const uint64_t aBack = (a << 1) | (word(sideA, k - 1, words) >> 63);
            const uint64_t bBack = (b << 1) | (word(sideB, k - 1, words) >> 63);
            uint64_t stop = ~line[k] | (a & ~aBack) | (b & ~bBack);
            if (goal >= 0 && (goal >> 6) == k) stop |= 1ull << (goal & 63);
            // In the first word, drops the positions before p so that the scan cannot stop at or
            // behind its start.
            if (k == (p >> 6)) stop &= ~0ull << (p & 63);
            if (!stop) continue;
            const int at = k * 64 + __builtin_ctzll(stop);
            // The nearest stop decides: a free cell is a jump point, a blocked one ends the run.
            // Unused bits after the last cell are 0 and so count as blocked.
            return (line[k] >> (at & 63)) & 1 ? at : -1;
        }
        return -1;
    }
    // The mirror image: "behind" is now the higher position, so the shifts and carries turn round
    // and the highest set bit is the nearest. From position 0, p is -1 and nothing is scanned.
    const int p = p0 - 1;
    for (int k = p >> 6; k >= 0 && p >= 0; --k) {
        const uint64_t a = word(sideA, k, words), b = word(sideB, k, words);
        const uint64_t aBack = (a >> 1) | (word(sideA, k + 1, words) << 63);
        const uint64_t bBack = (b >> 1) | (word(sideB, k + 1, words) << 63);
        uint64_t stop = ~line[k] | (a & ~aBack) | (b & ~bBack);
        if (goal >= 0 && (goal >> 6) == k) stop |= 1ull << (goal & 63);
        // Keeps bits 0 to p; for p = 6 the shift is 57, which leaves the lowest 7 bits.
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
        // The goal is passed only when it lies on this row, else -1, so a goal elsewhere with the
        // same x cannot stop the scan.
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
        // Tested before each step, which keeps the run from cutting corners and ends it at the
        // latest at the grid edge.
        if (!(moves_[c] & Bit(d))) return -1;
        c += step;
        if (c == goal) return c;
        // The straight parts of d = 1 are 0 and 2. The diagonal cell itself is returned, and
        // Search makes the straight jump when it expands that cell.
        if (JumpStraight(c, (d + 7) & 7, goal) >= 0 || JumpStraight(c, (d + 1) & 7, goal) >= 0) return c;
    }
}

bool NavGraph::Search(int start, int goal) const {
    const size_t n = walk_.size();
    // Sized on first use and kept, so later searches allocate nothing here.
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
    // Two new stamps per search, such as 2 and 3, then 4 and 5. Older stamps mean untouched, which
    // saves clearing the arrays; they are wiped only before the counter would overflow.
    searchStamp_ += 2;
    const uint32_t open = searchStamp_, closed = searchStamp_ + 1;
    const int gx = CellX(goal), gz = CellZ(goal);
    // Jumps open so few cells that the plain (admissible) heuristic is cheap: the chains are shortest.
    auto key = [](uint32_t g, uint32_t h) { return (static_cast<uint64_t>(g + h) << 32) | h; };
    // The heap functions keep the greatest element on top, so the order is reversed to pop the
    // smallest key. Ties go to the lower cell, which makes the result repeatable.
    auto later = [](const HeapEntry& a, const HeapEntry& b) {
        return a.key > b.key || (a.key == b.key && a.cell > b.cell);
    };
    // Lies outside 0..7, so it cannot be mistaken for a direction.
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
        // A cheaper route pushes a second entry instead of changing the first, so outdated ones
        // are dropped here.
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
        // Arriving by 0 leaves 0, 1, 2, 6 and 7; arriving by 1 leaves 0, 1 and 2.
        if (in != kAnyWay)
            ways &= (in & 1) ? static_cast<uint8_t>(Bit(in) | Bit(in + 1) | Bit(in + 7))
                             : static_cast<uint8_t>(Bit(in) | Bit(in + 1) | Bit(in + 7) | Bit(in + 2) | Bit(in + 6));
        for (uint8_t m = ways; m; m &= static_cast<uint8_t>(m - 1)) {
            const int d = __builtin_ctz(m);
            const int jp = (d & 1) ? JumpDiagonal(c, d, goal) : JumpStraight(c, d, goal);
            if (jp < 0 || stamp_[jp] == closed) continue;
            // A jump is one straight or one diagonal run, so the longer side is its number of
            // moves: 3 diagonal cells cost 3 * 7 = 21.
            const int steps = std::max(std::abs(CellX(jp) - CellX(c)), std::abs(CellZ(jp) - CellZ(c)));
            const uint32_t ng = top.g + DirCost(d) * static_cast<uint32_t>(steps);
            // g_ holds a value of this search only while the stamp is open, so the stamp is tested
            // first.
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
        // Retraces the run cell by cell against the direction it was made in. The cell from_[c] is
        // left for the next round, so no cell is added twice, and start is added at the end.
        const int back = offsets_[Opposite(parent_[c])];
        for (int k = c; k != from_[c]; k += back) cells_.push_back(k);
    }
    cells_.push_back(start);
    std::reverse(cells_.begin(), cells_.end());
    return true;
}


PathStatus NavGraph::FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& out) const {
    out.clear();
    const NearestPoint s = NearestWalkable(from), g = NearestWalkable(to);
    if (!s.found || !g.found) return PathStatus::NoGraph;
    // Comparing labels is cheap; without it, Search would exhaust the whole part around the start
    // before giving up.
    if (Region(s.cell) != Region(g.cell)) return PathStatus::Unreachable;
    // Within a single cell the straight line is always free. Identical points give a path of one
    // point.
    if (s.cell == g.cell) {
        out.push_back(s.point);
        if (!(g.point == s.point)) out.push_back(g.point);
        return PathStatus::Complete;
    }
    if (!Search(s.cell, g.cell)) return PathStatus::Unreachable;  // not expected once regions agree
    SmoothCells(s.point, cells_, g.point, out);
    return PathStatus::Complete;
}

NavPath NavGraph::FindPath(Vec3 from, Vec3 to) const {
    NavPath path;
    path.status = FindPath(from, to, path.points);
    return path;
}

void NavGraph::SmoothCells(Vec3 start, const std::vector<int>& cells, Vec3 end,
                           std::vector<Vec3>& out) const {
    out.clear();
    // Candidates: the ends and the cells where the chain turns (straight runs are always clear).
    std::vector<Vec3>& pts = points_;
    pts.clear();
    auto add = [&](Vec3 p) {
        if (pts.empty() || !(pts.back() == p)) pts.push_back(p);
    };
    add(start);
    const size_t n = cells.size();
    for (size_t i = 0; i < n; ++i) {
        // Index differences show the heading: in a grid 100 wide, cells 5, 6, 7, 108 differ by 1,
        // 1, 101, so 7 is a turn. The first and last centres are kept because the real ends may
        // lie off-centre.
        const bool turn = i == 0 || i + 1 == n || (cells[i] - cells[i - 1]) != (cells[i + 1] - cells[i]);
        if (turn) add(CellCenter(cells[i]));
    }
    add(end);
    // Greedy string pull: from each kept point jump to the farthest candidate still in sight.
    size_t a = 0;
    out.push_back(pts[0]);
    while (a + 1 < pts.size()) {
        // The next candidate is taken without a sight test, so the loop always moves on.
        size_t next = a + 1;
        for (size_t k = a + 2; k < pts.size(); ++k) {
            // Stops at the first hidden candidate; later ones are not tried even if they could be
            // seen.
            if (!LineOfSight(pts[a], pts[k])) break;
            next = k;
        }
        out.push_back(pts[next]);
        a = next;
    }
}

// Counts capacities, not sizes, because the scratch buffers keep their storage between queries.
size_t NavGraph::MemoryBytes() const {
    size_t bytes = sizeof(*this) + base_.capacity() + cutCount_.capacity() * 2 + walk_.capacity() +
                   moves_.capacity() + (rowBits_.capacity() + colBits_.capacity()) * 8 +
                   region_.capacity() * 4 + g_.capacity() * 4 + stamp_.capacity() * 4 +
                   parent_.capacity() + from_.capacity() * 4 + heap_.capacity() * sizeof(HeapEntry) +
                   cells_.capacity() * sizeof(int) + points_.capacity() * sizeof(Vec3) +
                   flood_.cells.capacity() * sizeof(uint32_t);
    for (auto& b : flood_.buckets) bytes += b.capacity() * sizeof(int);
    for (auto& [id, rec] : cuts_) bytes += rec.cells.capacity() * sizeof(int) + 64;
    return bytes;
}

}  // namespace engine::nav
