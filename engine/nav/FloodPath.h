#pragma once
// A flood from one origin over the whole graph: for every cell half a byte, the direction of the next
// step back towards the origin (or the origin's mark, or unreached). Any position can then be routed to
// the origin without a search.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavPath.h"

namespace engine::nav {

class NavGraph;

class FloodPath {
public:
    static constexpr uint8_t kOriginCell = 0xE;
    static constexpr uint8_t kUnreached = 0xF;

    explicit FloodPath(Vec3 origin) : origin_(origin) {}

    // Fills the directions on the graph's current state. Without a walkable cell the flood is done but
    // reaches nothing (status NoGraph).
    void Compute(std::shared_ptr<NavGraph> graph);

    Vec3 Origin() const { return origin_; }            // as asked for
    Vec3 OriginPoint() const { return originPoint_; }  // snapped onto the graph; where traces end
    bool IsDone() const { return done_; }
    PathStatus Status() const { return status_; }
    const std::shared_ptr<NavGraph>& Graph() const { return graph_; }
    uint64_t GraphVersion() const { return version_; }
    // The graph changed after the flood was computed; traces check every step against the current cells.
    bool IsOutdated() const;
    int ReachedCells() const { return reached_; }
    // The step of a cell: a direction 0..7, kOriginCell or kUnreached.
    uint8_t Direction(int cell) const {
        return static_cast<uint8_t>((dirs_[static_cast<size_t>(cell) >> 1] >> ((cell & 1) * 4)) & 0xF);
    }
    // Two cells to a byte, the even cell in the low half.
    const std::vector<uint8_t>& PackedDirections() const { return dirs_; }
    size_t MemoryBytes() const { return sizeof(*this) + dirs_.capacity(); }

    // From the walkable point nearest to `from` back to the origin, smoothed. A step into a cell cut
    // since the flood answers Stale (plan a search instead); a position the flood never reached answers
    // Unreachable.
    PathStatus Trace(Vec3 from, std::vector<Vec3>& out) const;
    NavPath Trace(Vec3 from) const;

private:
    Vec3 origin_;
    Vec3 originPoint_;
    std::shared_ptr<NavGraph> graph_;
    uint64_t version_ = 0;
    bool done_ = false;
    PathStatus status_ = PathStatus::FloodNotReady;
    int reached_ = 0;
    std::vector<uint8_t> dirs_;
};

}  // namespace engine::nav
