#pragma once
// Local avoidance between walkers: optimal reciprocal collision avoidance (ORCA) on the ground plane.
// Once per frame the first caller takes a snapshot of every enabled body (position, last velocity,
// radius, layer, mask, priority) sorted into grid cells, as they were when the frame began; each agent
// then solves for its own velocity against that snapshot, so the outcome does not depend on the order
// in which agents update.
//
// A walker is solved every few frames on a phase of its own, so that the solves spread evenly over the
// frames, and keeps its answer in between; its agent asks sooner when the walker's wish changes.
//
// Only walkers are solved; a body that stands (or whose agent did not move it last frame, as when its
// role sleeps) is an obstacle with no velocity. The neighbour search reads the 3 x 3 cells around the
// walker, three rows each lying together in the snapshot, so its cost per walker follows the crowd
// around that walker, not the number of bodies on the campus.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine::nav {

class NavAvoidance;

class AvoidanceSystem {
public:
    // Bodies farther apart than this are not considered; also the width of the grid's cells.
    float neighbourDistance = 4;
    int maxNeighbours = 10;
    // A walker is solved again after at most this many frames (3: 20 times a second at 60 frames), and
    // sooner when a body it did not weigh could come closer than touching by then.
    int solveInterval = 3;

    void Add(NavAvoidance* body);
    void Remove(NavAvoidance* body);
    size_t Count() const { return bodies_.size(); }

    // Takes this frame's snapshot unless it was taken already.
    void Prepare(uint64_t frame);
    // The velocity closest to `preferred` (planar x, z) that keeps the body clear of its neighbours for
    // the body's time horizon, no faster than maxSpeed. Answers `preferred` for a body outside the
    // snapshot (enabled after it was taken). `holdFrames`, when given, is set to the number of frames
    // that follow in which the body may keep this answer unsolved: until the frame before its next
    // phase, fewer when a body out of its reach (or beyond the nearest kept) could touch it by then,
    // none when it overlaps a neighbour already or no velocity clears them all.
    Vec2 Solve(const NavAvoidance& body, Vec3 position, Vec2 preferred, float maxSpeed, float dt,
               int* holdFrames = nullptr);
    // The bodies that Solve would avoid for `body` at `position` this frame, nearest first (bodies
    // disabled since the snapshot included).
    void Neighbours(const NavAvoidance& body, Vec3 position, std::vector<const NavAvoidance*>& out);
    // Solves since the last snapshot, its frame and the bodies in it: what avoidance cost.
    size_t SolvedThisFrame() const { return solved_; }
    uint64_t SnapshotFrame() const { return frame_; }
    size_t SnapshotSize() const { return entries_.size(); }

    size_t MemoryBytes() const;

private:
    // What Solve reads of a neighbour it keeps.
    struct Entry {
        Vec2 position, velocity;
        float radius, priority;
        uint32_t layer, mask;
        bool movable;
        const NavAvoidance* body;
    };
    // What the neighbour search reads of every body it passes, kept apart so that a scan reads few
    // cache lines.
    struct Probe {
        Vec2 position;
        uint32_t layer;
        int cx, cz;
        int order;  // place among the bodies: breaks ties between equally near neighbours
    };
    struct Line {
        Vec2 point, direction;
    };
    struct Neighbour {
        float distSq;
        int order, slot;
    };
    int CellOf(float v) const;
    // Grid cells fold onto a W x H table (powers of two), row by row: the three cells of a row next to
    // a body's own lie side by side in the sorted snapshot, unless the row wraps.
    uint32_t Slot(int cx, int cz) const {
        return (static_cast<uint32_t>(cz) & (rows_ - 1)) * cols_ + (static_cast<uint32_t>(cx) & (cols_ - 1));
    }
    void CollectNeighbours(int self, Vec2 pos);

    std::vector<NavAvoidance*> bodies_;
    uint32_t nextPhase_ = 0;
    uint64_t frame_ = UINT64_MAX;
    float cellSize_ = 1;
    uint32_t cols_ = 1, rows_ = 1;
    std::vector<Entry> entries_;  // sorted by slot
    std::vector<Probe> probes_;   // the same order
    std::vector<uint32_t> start_;  // entries of slot k: [start_[k], start_[k + 1])
    struct Placed {
        Vec2 position;
        int cx, cz;
        uint32_t slot;
    };
    std::vector<Placed> placed_;  // scratch for the sort, in the bodies' order
    std::vector<uint32_t> cursor_;
    size_t solved_ = 0;
    float fastest_ = 0, widest_ = 0;  // top speed and radius over the snapshot
    std::vector<Neighbour> neighbours_;
    std::vector<Line> lines_, projected_;
};

}  // namespace engine::nav
