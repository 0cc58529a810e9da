#pragma once
// Walkable grid on the ground plane (y = 0). Cells are squares of `cellSize`; a cell is walkable when
// its centre lies in a walkable area and no blocking area overlaps it. Moves go to the 8 neighbours,
// diagonals only when both orthogonal neighbours are walkable too (no corner cutting).
//
// Queries keep scratch buffers inside the graph so that steady-state searches do not allocate; the
// graph is used from the main thread only.
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavArea.h"
#include "engine/nav/NavPath.h"

namespace engine::nav {

struct NavGraphDesc {
    float cellSize = 0.5f;
    std::vector<NavArea> walkable;
    std::vector<NavArea> blocked;
};

struct NearestPoint {
    bool found = false;
    Vec3 point;  // inside the walkable cell, y = 0
    int cell = -1;
    float distance = 0;  // on the ground plane
};

class NavGraph {
public:
    // Move directions 0..7 (east, north-east, north, ... counter-clockwise, north = +z); odd ones are
    // diagonal.
    static constexpr int kDirCount = 8;
    static constexpr uint32_t kStraightCost = 5;  // 5:7 approximates 1:sqrt(2) in integers
    static constexpr uint32_t kDiagonalCost = 7;
    static constexpr int kMaxCells = 1 << 24;
    static constexpr int DirX(int d) { return kDx[d]; }
    static constexpr int DirZ(int d) { return kDz[d]; }
    static constexpr uint32_t DirCost(int d) { return (d & 1) ? kDiagonalCost : kStraightCost; }
    static constexpr int Opposite(int d) { return (d + 4) & 7; }

    explicit NavGraph(const NavGraphDesc& desc);
    NavGraph(const NavGraph&) = delete;
    NavGraph& operator=(const NavGraph&) = delete;

    // Layout.
    float CellSize() const { return cellSize_; }
    int Width() const { return width_; }
    int Depth() const { return depth_; }
    Vec2 Origin() const { return origin_; }  // world (x, z) of the corner of cell 0
    int CellCount() const { return width_ * depth_; }
    int WalkableCount() const { return walkableCount_; }
    bool InGrid(int x, int z) const { return x >= 0 && z >= 0 && x < width_ && z < depth_; }
    int Index(int x, int z) const { return z * width_ + x; }
    int CellX(int index) const { return index % width_; }
    int CellZ(int index) const { return index / width_; }
    // Cell holding the point, or -1 outside the grid.
    int CellAt(Vec3 p) const;
    Vec3 CellCenter(int index) const;
    int NeighbourOffset(int d) const { return offsets_[d]; }

    bool IsWalkable(int index) const { return index >= 0 && index < CellCount() && walk_[index] != 0; }
    bool IsWalkable(Vec3 p) const { return IsWalkable(CellAt(p)); }
    // Bit d set: the move in direction d is allowed from this cell.
    uint8_t Moves(int index) const { return moves_[index]; }

    // Run-time changes: a cut blocks every cell the area overlaps until it is restored. Cuts may overlap.
    // Each change raises Version(), so that path users know to plan again.
    using CutId = uint32_t;
    CutId Cut(const NavArea& area);  // 0 when the area is empty
    bool Restore(CutId id);          // false for an unknown or already restored cut
    uint64_t Version() const { return version_; }

    // The walkable point nearest to p on the ground plane: p itself when its cell is walkable, else the
    // closest point of the nearest walkable cell. Equal distances go to the lower cell index (lower z
    // row first, then lower x). Not found on a graph without walkable cells or beyond maxDistance.
    NearestPoint NearestWalkable(Vec3 p, float maxDistance = std::numeric_limits<float>::infinity()) const;

    // The straight segment crosses walkable cells only (through a corner only when both sides are free).
    bool LineOfSight(Vec3 a, Vec3 b) const;

    // Both ends snap to their nearest walkable point; parts of the graph that do not connect answer
    // Unreachable. `out` receives the smoothed corner points (start and goal included).
    PathStatus FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& out) const;
    NavPath FindPath(Vec3 from, Vec3 to) const;

    // Connected part of a walkable cell (-1 for blocked cells); equal numbers connect.
    int Region(int cell) const;

    // Turns a chain of neighbouring cells into corner points between start and end (line-of-sight pull).
    void SmoothCells(Vec3 start, const std::vector<int>& cells, Vec3 end, std::vector<Vec3>& out) const;

    // Bytes held by the grid and its scratch buffers.
    size_t MemoryBytes() const;

private:
    friend class FloodPath;
    // Scratch for floods, reused between floods: a word per cell and the bucket ring. `holder` is the
    // ticket of the flood whose work it holds.
    struct FloodScratch {
        uint64_t holder = 0, lastTicket = 0;
        // Per cell: its distance and its step towards the origin (see FloodPath).
        std::vector<uint32_t> cells;
        // Bucket k holds the cells queued at distances equal to k modulo 8: the first `size[k]` entries.
        std::vector<int> buckets[8];
        size_t size[8] = {};
    };
    FloodScratch& Scratch() const { return flood_; }
    std::vector<int>& CellScratch() const { return cells_; }

    static constexpr int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static constexpr int kDz[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    void CellBox(int index, Vec2& lo, Vec2& hi) const;
    // Cells whose squares the area overlaps, in index order.
    void OverlappedCells(const NavArea& area, std::vector<int>& out) const;
    void Refresh(int x0, int z0, int x1, int z1);  // walkable flags and moves of a cell box
    void UpdateMoves(int x0, int z0, int x1, int z1);
    bool WalkableXZ(int x, int z) const { return InGrid(x, z) && walk_[Index(x, z)] != 0; }
    void EnsureRegions() const;
    // A* over jump points; on success cells_ holds the chain of cells start..goal.
    bool Search(int start, int goal) const;
    int JumpStraight(int c, int d, int goal) const;
    // The scan of a straight jump on bit lines: from position p0 along `line` (one step +1 or -1), the
    // first position where the line is blocked (-1) or a side line opens or the goal lies (that position).
    int ScanLine(const uint64_t* line, const uint64_t* sideA, const uint64_t* sideB, int words, int p0,
                 int step, int goal) const;
    int JumpDiagonal(int c, int d, int goal) const;

    float cellSize_ = 0.5f;
    Vec2 origin_;
    int width_ = 0, depth_ = 0;
    int offsets_[8] = {};
    int walkableCount_ = 0;
    uint64_t version_ = 1;
    std::vector<uint8_t> base_;       // walkable before any cut
    std::vector<uint16_t> cutCount_;  // number of cuts over each cell
    std::vector<uint8_t> walk_;
    std::vector<uint8_t> moves_;
    // Walkable cells as bits, 64 to a word: rows (x along a row of z) and columns (z along a column of x).
    int rowWords_ = 0, colWords_ = 0;
    std::vector<uint64_t> rowBits_, colBits_;
    struct CutRecord {
        std::vector<int> cells;
        int x0, z0, x1, z1;
    };
    std::map<CutId, CutRecord> cuts_;
    CutId nextCut_ = 1;

    // Lazily rebuilt after changes.
    mutable std::vector<int32_t> region_;
    mutable uint64_t regionVersion_ = 0;
    // Search scratch.
    // Open-list entry ordered by key: f = g + h in the high half, h (nearer the goal first) in the low.
    struct HeapEntry {
        uint64_t key;
        int cell;
        uint32_t g;
    };
    mutable std::vector<uint32_t> g_;
    mutable std::vector<uint32_t> stamp_;
    mutable std::vector<uint8_t> parent_;  // the direction a jump point was reached in
    mutable std::vector<int32_t> from_;    // the jump point it was reached from
    mutable std::vector<HeapEntry> heap_;
    mutable uint32_t searchStamp_ = 0;
    mutable std::vector<int> cells_;
    mutable std::vector<Vec3> points_;
    mutable FloodScratch flood_;
};

}  // namespace engine::nav
