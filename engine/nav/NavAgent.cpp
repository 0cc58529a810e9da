/*
 * Moves a node over the x/z plane along a polyline, with path_[next_] as the point being walked to
 * and tail_ holding the length left after each point. SetPath, FollowSparePath and SearchPath end
 * in AcceptPath, which rebuilds tail_ and resets the progress flags. Each Update first reconciles
 * outside moves and graph changes, then works out a wished velocity, which avoidance may replace.
 * The step is then optionally held to walkable cells and written to the node. Reporting the end
 * comes last because the callback may destroy the agent.
 */
#include "engine/nav/NavAgent.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/nav/NavAvoidance.h"
#include "engine/nav/NavWorld.h"

namespace engine::nav {

namespace {

constexpr float kRadToDeg = 57.2957795f;
// A walker asks avoidance again at once when its wish moved this much (a share of its top speed) from
// the one last answered: a corner passed, a new path, a start or a slowdown.
constexpr float kWishChange = 0.1f;
// Corners a path buffer holds from an agent's first path on (paths across a campus have fewer), so
// that a longer path later in the day does not grow the buffers in the middle of play.
constexpr size_t kPathRoom = 64;

// World z becomes the y of a Vec2, so a .y on planar values in this code is never a height.
Vec2 Flat(Vec3 v) {
    return {v.x, v.z};
}
float FlatDistance(Vec2 a, Vec3 b) {
    return (Flat(b) - a).Length();
}

}  // namespace

// An absent key leaves the field at its present value, so defaults from the class survive a
// partial object.
void NavAgent::Deserialize(const nlohmann::json& fields) {
    canMove = fields.value("canMove", canMove);
    maxSpeed = fields.value("maxSpeed", maxSpeed);
    maxAcceleration = fields.value("maxAcceleration", maxAcceleration);
    constrainInsideGraph = fields.value("constrainInsideGraph", constrainInsideGraph);
    enableRotation = fields.value("enableRotation", enableRotation);
    rotationSpeed = fields.value("rotationSpeed", rotationSpeed);
    endReachedDistance = fields.value("endReachedDistance", endReachedDistance);
    slowdownDistance = fields.value("slowdownDistance", slowdownDistance);
    repathOnGraphChange = fields.value("repathOnGraphChange", repathOnGraphChange);
}

// The straight line to the next point plus the stored rest: standing at (0, 0) and heading for (3,
// 4) with (3, 10) after it gives 5 + 6 = 11.
float NavAgent::remainingDistance() const {
    if (path_.empty()) return std::numeric_limits<float>::infinity();
    return FlatDistance(Flat(GetNode()->Position()), path_[next_]) + tail_[next_];
}

Vec3 NavAgent::steeringTarget() const {
    return path_.empty() ? GetNode()->Position() : path_[next_];
}

void NavAgent::SetPath(const NavPath& path) {
    if (!path.Ok()) {
        ClearPath();
        lastStatus_ = path.status;
        return;
    }
    SetPath(path.points);
}

void NavAgent::SetPath(const std::vector<Vec3>& points) {
    if (points.empty()) {
        ClearPath();
        return;
    }
    // CurrentPath() hands out path_ itself, so a caller can pass it back in; assigning a vector
    // from its own range is undefined, hence the check.
    if (&points != &path_) path_.assign(points.begin(), points.end());
    AcceptPath(false);
}

void NavAgent::FollowSparePath() {
    if (scratch_.empty()) {
        ClearPath();
        return;
    }
    path_.swap(scratch_);
    AcceptPath(false);
}

// Leaves lastStatus_ alone, so callers that know why a path failed store the reason after this
// call.
void NavAgent::ClearPath() {
    path_.clear();
    tail_.clear();
    next_ = 0;
    searched_ = false;
    reachedEnd_ = false;
    reported_ = false;
    leg_ = Leg::Unknown;
}

bool NavAgent::SearchPath() {
    if (destination == Vec3::Zero()) return false;
    NavGraph* graph = GetEngine().GetNav().Graph();
    const PathStatus status =
        graph ? graph->FindPath(GetNode()->Position(), destination, scratch_) : PathStatus::NoGraph;
    if (status != PathStatus::Complete || scratch_.empty()) {
        ClearPath();
        lastStatus_ = status;
        return false;
    }
    // The search wrote into scratch_, so path_ was not disturbed while it ran.
    path_.swap(scratch_);  // both buffers stay allocated for the next search
    AcceptPath(true);
    return true;
}

// lastPos_ is set along with the node so that the next Update does not take the jump for an
// outside push. Zeroing solveBy_ drops avoidance's held answer, which belonged to the old place.
// With the path kept, Reanchor picks among the remaining segments only.
void NavAgent::Teleport(Vec3 position, bool clearPath) {
    GetNode()->SetPosition(position);
    lastPos_ = Flat(position);
    velocity_ = {};
    speed_ = 0;
    leg_ = Leg::Unknown;
    solveBy_ = 0;
    if (NavAvoidance* a = avoidance_.Get()) a->velocity_ = {};
    if (clearPath)
        ClearPath();
    else
        Reanchor(Flat(position));
}

// Needs a non-empty path_: with no points, n - 1 would wrap around. Each caller checks for that
// first.
void NavAgent::AcceptPath(bool searched) {
    if (tail_.capacity() < kPathRoom) {
        path_.reserve(kPathRoom);
        scratch_.reserve(kPathRoom);
        tail_.reserve(kPathRoom);
    }
    const size_t n = path_.size();
    tail_.resize(n);
    tail_[n - 1] = 0;
    // Summed from the back: (0, 0), (3, 4), (3, 10) give tails of 11, 6 and 0.
    for (size_t i = n - 1; i > 0; --i)
        tail_[i - 1] = tail_[i] + (Flat(path_[i]) - Flat(path_[i - 1])).Length();
    next_ = 0;
    leg_ = Leg::Unknown;
    searched_ = searched;
    reachedEnd_ = false;
    reported_ = false;
    lastStatus_ = PathStatus::Complete;
    const NavGraph* graph = GetEngine().GetNav().Graph();
    pathGraph_ = graph;
    pathVersion_ = graph ? graph->Version() : 0;
    // Starting from where the node is now keeps the next Update from reanchoring for a move made
    // before this path arrived.
    lastPos_ = Flat(GetNode()->Position());
    SkipReachedWaypoints(lastPos_, 1e-3f);
}

// Stops at the last point at the latest, so next_ stays a valid index; arriving there is judged by
// ReportIfReached. The first point has no segment leading to it and can only be passed by
// distance.
void NavAgent::SkipReachedWaypoints(Vec2 pos, float reach) {
    while (next_ + 1 < path_.size()) {
        const Vec2 wp = Flat(path_[next_]);
        const Vec2 off = wp - pos;
        bool passed = off.x * off.x + off.y * off.y <= reach * reach;
        if (!passed && next_ > 0) {
            // Pushed past the point (by avoidance): beyond the line through it across the segment.
            const Vec2 seg = wp - Flat(path_[next_ - 1]);
            const Vec2 rel = pos - wp;
            // Walking from (0, 0) to a corner at (5, 0) and pushed to (5.2, 1): the dot product is
            // 5 * 0.2 = 1, so the corner counts as passed though it is over a unit away.
            passed = seg.x * rel.x + seg.y * rel.y > 0;
        }
        if (!passed) break;
        ++next_;
    }
}

void NavAgent::Reanchor(Vec2 pos) {
    if (path_.size() < 2) return;
    float best = std::numeric_limits<float>::infinity();
    size_t bestNext = next_;
    // k is the end point of a segment, so the search begins with the one being walked and never
    // goes back to an earlier one. On a tie the earlier segment wins.
    for (size_t k = std::max<size_t>(next_, 1); k < path_.size(); ++k) {
        const Vec2 a = Flat(path_[k - 1]), b = Flat(path_[k]), ab = b - a, ap = pos - a;
        const float lenSq = ab.x * ab.x + ab.y * ab.y;
        // The clamp keeps the nearest point on the segment itself; two equal points give t = 0
        // instead of a division by zero.
        const float t = lenSq > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / lenSq, 0.f, 1.f) : 0.f;
        const float d = (a + ab * t - pos).Length();
        if (d < best) {
            best = d;
            bestNext = k;
        }
    }
    next_ = bestNext;
}

// With the default -2.5 and a maxSpeed of 2 this is 5 units per second squared. Infinity makes
// speed_ jump straight to its target; Update multiplies it by a dt above zero only, so no NaN
// arises.
float NavAgent::Acceleration() const {
    if (maxAcceleration > 0) return maxAcceleration;
    if (maxAcceleration < 0) return -maxAcceleration * maxSpeed;
    return std::numeric_limits<float>::infinity();
}

void NavAgent::Turn(Vec2 dir, float dt) {
    Node* node = GetNode();
    const float cross = lastDir_.x * dir.y - lastDir_.y * dir.x;
    const float dot = lastDir_.x * dir.x + lastDir_.y * dir.y;
    // Compares cross with dot, so dir needs no unit length: only an angle of about a millionth of
    // a radian or less counts as straight.
    const bool straight = dot > 0 && cross * cross <= 1e-12f * dot * dot;
    // Nothing turned the node since this agent did (its parent stays put).
    const bool untouched = turned_ && node->LocalRotation() == turnedTo_;
    // Walking straight on and facing that way already: nothing to work out.
    if (straight && settled_ && untouched) return;
    if (!straight) {
        lastDir_ = dir;
        lastTarget_ = std::atan2(dir.x, dir.y) * kRadToDeg;
    }
    const float target = lastTarget_;
    float current;
    if (untouched) {
        current = yaw_;
    } else {
        const Vec3 f = node->Rotation() * Vec3::Forward();
        // A forward vector pointing straight up or down has no heading; the target is taken
        // instead, so no turn is made from a meaningless angle.
        current = std::fabs(f.x) + std::fabs(f.z) > 1e-6f ? std::atan2(f.x, f.z) * kRadToDeg : target;
    }
    // Takes the short way round: from 170 to -170 the difference of -340 becomes 20.
    const float wanted = std::remainder(target - current, 360.f);
    float delta = wanted;
    if (rotationSpeed > 0) delta = std::clamp(delta, -rotationSpeed * dt, rotationSpeed * dt);
    settled_ = delta == wanted;
    if (delta == 0 && untouched) return;
    // Built from the heading alone, so any tilt the node had is dropped.
    node->SetRotation(Quat::AngleAxis(current + delta, Vec3::Up()));
    yaw_ = std::remainder(current + delta, 360.f);
    turnedTo_ = node->LocalRotation();
    turned_ = true;
}

// reported_ is set before the hook runs: a path set inside the callback clears it again and gets
// its own report. The small margin lets an endReachedDistance of 0 still be met despite rounding.
void NavAgent::ReportIfReached(Vec2 pos) {
    reachedEnd_ =
        !path_.empty() && FlatDistance(pos, path_[next_]) + tail_[next_] <= endReachedDistance + 1e-5f;
    if (reachedEnd_ && !reported_) {
        reported_ = true;
        OnTargetReached();  // may destroy this agent: nothing may follow
    }
}

void NavAgent::OnTargetReached() {
    if (onTargetReached) {
        auto cb = onTargetReached;  // the callback may replace itself
        cb();
    }
}

void NavAgent::ConstrainStep(const NavGraph& graph, Vec2 from, bool steered, Vec2& end) {
    if (steered) {
        leg_ = Leg::Unknown;
    } else {
        // One line-of-sight test serves the whole leg until the target point, the graph or its
        // version changes. `from` is the last corner passed this frame, since a line from the
        // frame's start would cut across that corner.
        if (leg_ == Leg::Unknown || legNext_ != next_ || legGraph_ != &graph ||
            legVersion_ != graph.Version()) {
            leg_ = graph.LineOfSight({from.x, 0, from.y}, path_[next_]) ? Leg::Clear : Leg::Blocked;
            legNext_ = next_;
            legGraph_ = &graph;
            legVersion_ = graph.Version();
        }
        if (leg_ == Leg::Clear) return;  // every step along it stays on walkable cells
    }
    if (!graph.IsWalkable(Vec3{end.x, 0, end.y})) {
        const NearestPoint np = graph.NearestWalkable(Vec3{end.x, 0, end.y});
        // When no walkable point is found the step is left as it was.
        if (np.found) end = Flat(np.point);
    }
}

void NavAgent::Update() {
    Engine& engine = GetEngine();
    NavWorld& world = engine.GetNav();
    const float dt = engine.GetTime().deltaTime;
    const uint64_t frame = engine.GetTime().frameCount;
    Node* node = GetNode();
    const Vec3 start = node->Position();
    const Vec2 pos = Flat(start);
    if (!avoidance_) avoidance_ = node->GetComponent<NavAvoidance>();
    NavAvoidance* avoid = avoidance_.Get();
    if (avoid) avoid->Keep(frame, pos);
    if (!(pos == lastPos_)) {
        // Moved from outside: off the stretch it was walking.
        leg_ = Leg::Unknown;
        const Vec2 off = pos - lastPos_;
        // Shifts under 0.01 units keep next_ and only force a new line-of-sight test.
        if (off.x * off.x + off.y * off.y > 1e-4f) Reanchor(pos);
    }
    lastPos_ = pos;

    const NavGraph* graph = world.Graph();
    // Paths given by SetPath are never replanned, and an agent that has arrived is not sent off
    // again. A failed search empties path_, which the next check catches.
    if (searched_ && repathOnGraphChange && !reachedEnd_ && graph &&
        (graph != pathGraph_ || graph->Version() != pathVersion_))
        SearchPath();

    if (!canMove || dt <= 0 || path_.empty()) {
        velocity_ = {};
        solveBy_ = 0;
        steering_ = false;
        // A frame with dt of 0 keeps speed_, so a walker resumes at its old pace after a pause.
        if (!canMove || path_.empty()) speed_ = 0;
        if (avoid) {
            avoid->velocity_ = {};
            avoid->movable_ = false;
        }
        ReportIfReached(pos);
        return;
    }

    SkipReachedWaypoints(pos, 1e-3f);
    const Vec2 toward = Flat(path_[next_]) - pos;
    const float dist = toward.Length();
    const float remaining = dist + tail_[next_];
    float target = std::max(0.f, maxSpeed);
    // With a slowdownDistance of 0.6, 0.15 left gives sqrt(0.25), half speed. The floor of a
    // quarter keeps the agent from creeping ever slower towards the end.
    if (slowdownDistance > 0 && remaining < slowdownDistance)
        target *= std::max(0.25f, std::sqrt(remaining / slowdownDistance));
    const float dv = Acceleration() * dt;
    speed_ = speed_ < target ? std::min(target, speed_ + dv) : std::max(target, speed_ - dv);

    const Vec2 preferred = dist > 1e-6f ? toward * (speed_ / dist) : Vec2{};
    // Standing at the end of its path: an obstacle to others, not solved.
    const bool standing = preferred == Vec2{};
    Vec2 end = pos;
    bool steered = false;
    if (avoid && avoid->registered_ && !avoid->locked && !standing) {
        const float top = std::max(0.f, maxSpeed);
        avoid->speedLimit_ = top;
        // Between solves the walker keeps the last answer: its path when that was its wish, else the
        // velocity avoidance gave.
        const Vec2 change = preferred - solvedFor_;
        const float tolerance = kWishChange * top;
        if (frame >= solveBy_ || change.x * change.x + change.y * change.y > tolerance * tolerance) {
            AvoidanceSystem& system = world.Avoidance();
            system.Prepare(frame);
            int hold = 0;
            held_ = system.Solve(*avoid, start, preferred, top, dt, &hold);
            solvedFor_ = preferred;
            // A hold of 0 asks again next frame; a hold of 3 reuses the answer for three frames
            // and asks on the fourth.
            solveBy_ = frame + 1 + static_cast<uint64_t>(hold);
            const Vec2 diff = held_ - preferred;
            steering_ = diff.x * diff.x + diff.y * diff.y > 1e-8f;
        }
        if (steering_) {
            steered = true;
            end = pos + held_ * dt;
            // The reach grows with the step, so a fast steered walker does not overshoot a corner
            // and circle it.
            SkipReachedWaypoints(end, std::max(0.05f, held_.Length() * dt));
        }
    } else {
        solveBy_ = 0;
        steering_ = false;
    }
    Vec2 from = pos;  // where the stretch walked this frame begins
    if (!steered) {
        // Along the polyline, carrying what is left of the step past each corner.
        float step = speed_ * dt;
        // A step of 0.5 with the corner 0.2 away spends 0.3 on the next leg. Repeated points cost
        // nothing and are passed over. Past the d <= step test d is above zero, so the division
        // holds.
        while (step > 0) {
            const Vec2 wp = Flat(path_[next_]);
            const Vec2 to = wp - end;
            const float d = to.Length();
            if (d <= step) {
                end = wp;
                step -= d;
                if (next_ + 1 < path_.size()) {
                    ++next_;
                    from = wp;
                    continue;
                }
                break;
            }
            end = end + to * (step / d);
            break;
        }
    }
    if (constrainInsideGraph && graph) ConstrainStep(*graph, from, steered, end);
    const Vec2 moved = end - pos;
    // Taken from the distance really covered, after avoidance and the walkable check, so it can
    // differ from speed_.
    velocity_ = {moved.x / dt, 0, moved.y / dt};
    // Height stays the node's own; the y of path points is not used.
    node->SetPosition({end.x, start.y, end.y});
    lastPos_ = end;
    if (enableRotation && moved.x * moved.x + moved.y * moved.y > 1e-10f) Turn(moved, dt);
    if (avoid) {
        avoid->velocity_ = {velocity_.x, velocity_.z};
        avoid->movable_ = !standing;
        avoid->movedFrame_ = frame;
    }
    ReportIfReached(end);
}

}  // namespace engine::nav
