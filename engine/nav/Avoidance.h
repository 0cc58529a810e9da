#pragma once
// Local avoidance between walkers: optimal reciprocal collision avoidance (ORCA) on the ground plane.
// Once per frame the first caller takes a snapshot of every enabled body (position, last velocity,
// radius, layer, mask, priority) into a spatial hash; each agent then solves for its own velocity
// against that snapshot, so the outcome does not depend on the order in which agents update.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine::nav {

class NavAvoidance;

class AvoidanceSystem {
public:
    // Bodies farther apart than this are not considered; also the hash cell size.
    float neighbourDistance = 4;
    int maxNeighbours = 10;

    void Add(NavAvoidance* body);
    void Remove(NavAvoidance* body);
    size_t Count() const { return bodies_.size(); }

    // Takes this frame's snapshot unless it was taken already.
    void Prepare(uint64_t frame);
    // The velocity closest to `preferred` (planar x, z) that keeps the body clear of its neighbours for
    // the body's time horizon, no faster than maxSpeed. Answers `preferred` for a body outside the
    // snapshot (enabled after it was taken).
    Vec2 Solve(const NavAvoidance& body, Vec3 position, Vec2 preferred, float maxSpeed, float dt);

    size_t MemoryBytes() const;

private:
    struct Entry {
        Vec2 position, velocity;
        float radius, priority;
        uint32_t layer, mask;
        bool movable;
        int cx, cz;
    };
    struct Line {
        Vec2 point, direction;
    };
    struct Neighbour {
        float distSq;
        int index;
    };
    uint32_t Bucket(int cx, int cz) const;
    int CellOf(float v) const;

    std::vector<NavAvoidance*> bodies_;
    uint64_t frame_ = UINT64_MAX;
    std::vector<Entry> entries_;
    std::vector<int> head_, next_;
    std::vector<Neighbour> neighbours_;
    std::vector<Line> lines_, projected_;
};

}  // namespace engine::nav
