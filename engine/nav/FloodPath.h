#pragma once
// A flood from one origin over the whole graph: for every cell the direction of the next step back
// towards the origin (or the origin's mark, or unreached). Any position can then be routed to the origin
// without a search.
//
// The directions are kept as runs along each row (two bytes a run): of the equally short steps from a
// cell the one that continues the run is kept, and cells that were blocked when the flood ran never
// take part in a trace, so they continue the run beside them instead of breaking it. A campus field then
// changes direction a few dozen times per row.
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

    // Fills the directions on the graph's current state, all at once. Without a walkable cell the flood
    // is done but reaches nothing (status NoGraph).
    void Compute(std::shared_ptr<NavGraph> graph);
    // The same in slices: Begin binds the graph, each Advance floods about `cellBudget` cells and answers
    // how many it flooded, until IsDone(). A change of the graph, or another flood on the same graph,
    // between two slices starts this one over.
    void Begin(std::shared_ptr<NavGraph> graph);
    size_t Advance(size_t cellBudget);
    bool InProgress() const { return active_; }

    Vec3 Origin() const { return origin_; }            // as asked for
    Vec3 OriginPoint() const { return originPoint_; }  // snapped onto the graph; where traces end
    bool IsDone() const { return done_; }
    PathStatus Status() const { return status_; }
    const std::shared_ptr<NavGraph>& Graph() const { return graph_; }
    uint64_t GraphVersion() const { return version_; }
    // The graph changed after the flood was computed; traces check every step against the current cells.
    bool IsOutdated() const;
    int ReachedCells() const { return reached_; }
    // The step of a cell: a direction 0..7, kOriginCell or kUnreached. A cell that was blocked when the
    // flood ran answers the step of a cell beside it in its row.
    uint8_t Direction(int cell) const;
    size_t RunCount() const { return runs_.size(); }
    size_t MemoryBytes() const {
        return sizeof(*this) + runs_.capacity() * sizeof(uint16_t) +
               segmentStart_.capacity() * sizeof(uint32_t);
    }

    // From the walkable point nearest to `from` back to the origin, smoothed. A step into a cell cut
    // since the flood answers Stale (plan a search instead); a position the flood never reached answers
    // Unreachable.
    PathStatus Trace(Vec3 from, std::vector<Vec3>& out) const;
    NavPath Trace(Vec3 from) const;

private:
    void Finish();  // packs the worked-out directions into runs

    Vec3 origin_;
    Vec3 originPoint_;
    std::shared_ptr<NavGraph> graph_;
    uint64_t version_ = 0;
    bool done_ = false;
    PathStatus status_ = PathStatus::FloodNotReady;
    int reached_ = 0;
    int originCell_ = -1;
    int width_ = 0;
    // Rows are cut into segments of kSegmentCells cells; segment k's runs are
    // runs_[segmentStart_[k] .. segmentStart_[k + 1]), each (first cell in the segment << 4) | step.
    static constexpr int kSegmentCells = 4096;
    int segments_ = 0;  // per row
    std::vector<uint16_t> runs_;
    std::vector<uint32_t> segmentStart_;
    // A flood under way: its ticket on the graph's scratch, the distance being settled, cells queued.
    bool active_ = false;
    uint64_t ticket_ = 0;
    uint32_t cur_ = 0;
    size_t pending_ = 0;
};

}  // namespace engine::nav
