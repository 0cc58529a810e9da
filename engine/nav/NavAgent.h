#pragma once
// Walks its node over the ground plane along a path: a prepared one (SetPath) or one searched on the
// current graph to `destination` (SearchPath). Reports the end of the path once per path, turns the
// node towards where it walks, and hands its velocity to a NavAvoidance on the same node when there is one.
#include <functional>
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavPath.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine::nav {

class NavAvoidance;
class NavGraph;

class NavAgent : public Component {
    ENGINE_COMPONENT(NavAgent)
public:
    // Off: the agent stands still (velocity zero) but still reports reaching the end of its path.
    bool canMove = true;
    float maxSpeed = 1;
    // Units per second squared; a negative value is that many times maxSpeed per second, 0 no limit.
    float maxAcceleration = -2.5f;
    // Where SearchPath plans to; the zero vector means none.
    Vec3 destination;
    // Keeps the agent on walkable cells of the current graph (off to cross doorways off the graph).
    bool constrainInsideGraph = false;
    bool enableRotation = true;
    float rotationSpeed = 360;  // degrees per second
    // The end of the path counts as reached within this distance along the path.
    float endReachedDistance = 0.2f;
    // The agent slows down over this last stretch of its path.
    float slowdownDistance = 0.6f;
    // A path from SearchPath is planned again when the graph changes under it.
    bool repathOnGraphChange = true;
    // Called once per path when its end is reached (after OnTargetReached's own work).
    std::function<void()> onTargetReached;

    // Planar velocity of the last frame.
    Vec3 velocity() const { return velocity_; }
    // Along the rest of the path; infinity without a path.
    float remainingDistance() const;
    bool reachedEndOfPath() const { return reachedEnd_; }
    bool hasPath() const { return !path_.empty(); }
    PathStatus lastPathStatus() const { return lastStatus_; }
    const std::vector<Vec3>& CurrentPath() const { return path_; }
    // The path point the agent is heading for (its position without a path).
    Vec3 steeringTarget() const;

    // Follows these points from the first; a failed or empty path stops the agent (no end report).
    void SetPath(const NavPath& path);
    void SetPath(const std::vector<Vec3>& points);
    void ClearPath();
    // The agent's spare corner buffer: a path query writes the next path into it (emptying it first),
    // then FollowSparePath follows it as SetPath would. The two buffers trade places, so once both
    // have grown a new path allocates nothing.
    std::vector<Vec3>& SparePath() { return scratch_; }
    void FollowSparePath();
    // Plans from the node's position to `destination` on the current graph; false when that fails
    // (no destination, no graph, unreachable), which clears the path.
    bool SearchPath();
    // Moves the node at once; by default the path is dropped too.
    void Teleport(Vec3 position, bool clearPath = true);

    void Deserialize(const nlohmann::json& fields) override;
    void Update() override;

protected:
    // Hook for subclasses; the default calls onTargetReached.
    virtual void OnTargetReached();

private:
    void AcceptPath(bool searched);
    void SkipReachedWaypoints(Vec2 pos, float reach);
    // After the node was moved from outside: head for the end of the nearest remaining path segment.
    void Reanchor(Vec2 pos);
    float Acceleration() const;
    void Turn(Vec2 dir, float dt);
    void ReportIfReached(Vec2 pos);
    // Keeps `end`, where a step from `from` ends, on walkable cells.
    void ConstrainStep(const NavGraph& graph, Vec2 from, bool steered, Vec2& end);

    std::vector<Vec3> path_;
    std::vector<float> tail_;  // length of the path after each point
    size_t next_ = 0;
    bool searched_ = false;
    const NavGraph* pathGraph_ = nullptr;
    uint64_t pathVersion_ = 0;
    bool reachedEnd_ = false;
    bool reported_ = false;
    float speed_ = 0;
    Vec2 lastPos_;  // where this agent left its node
    Vec3 velocity_;
    PathStatus lastStatus_ = PathStatus::Complete;
    Ref<NavAvoidance> avoidance_;
    std::vector<Vec3> scratch_;
    // Avoidance's last answer: the wish it answered, the velocity it gave (steering_ when that is not
    // the wish) and the frame by which it must be asked again.
    Vec2 solvedFor_, held_;
    bool steering_ = false;
    uint64_t solveBy_ = 0;
    // Whether the stretch the agent walks unsteered towards path point legNext_ (from where it began
    // walking it) lies on walkable cells of the graph at legVersion_: then no step on it needs a check.
    enum class Leg : uint8_t { Unknown, Clear, Blocked };
    Leg leg_ = Leg::Unknown;
    size_t legNext_ = 0;
    const NavGraph* legGraph_ = nullptr;
    uint64_t legVersion_ = 0;
    // The heading last set and the local rotation that gave it: while nothing else turns the node,
    // its heading is known without reading it back from the rotation. Settled: it faces lastDir_.
    float yaw_ = 0;
    Quat turnedTo_;
    bool turned_ = false;
    bool settled_ = false;
    Vec2 lastDir_;
    float lastTarget_ = 0;
};

}  // namespace engine::nav
