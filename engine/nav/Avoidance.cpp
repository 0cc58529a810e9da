#include "engine/nav/Avoidance.h"

#include <algorithm>
#include <cmath>

#include "engine/nav/NavAvoidance.h"
#include "engine/scene/Node.h"

namespace engine::nav {

namespace {

constexpr float kEpsilon = 1e-5f;

float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
float Det(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
float LengthSq(Vec2 a) {
    return Dot(a, a);
}
Vec2 Normalize(Vec2 a) {
    const float l = a.Length();
    return l > 0 ? a * (1 / l) : Vec2{};
}

template <class Line>
bool LinearProgram1(const std::vector<Line>& lines, size_t lineNo, float radius, Vec2 opt, bool directionOpt,
                    Vec2& result) {
    const Line& ln = lines[lineNo];
    const float dot = Dot(ln.point, ln.direction);
    const float discriminant = dot * dot + radius * radius - LengthSq(ln.point);
    if (discriminant < 0) return false;  // the speed circle misses this line's half-plane
    const float root = std::sqrt(discriminant);
    float tLeft = -dot - root, tRight = -dot + root;
    for (size_t i = 0; i < lineNo; ++i) {
        const float denominator = Det(ln.direction, lines[i].direction);
        const float numerator = Det(lines[i].direction, ln.point - lines[i].point);
        if (std::fabs(denominator) <= kEpsilon) {
            if (numerator < 0) return false;  // parallel and pointing apart
            continue;
        }
        const float t = numerator / denominator;
        if (denominator >= 0)
            tRight = std::min(tRight, t);
        else
            tLeft = std::max(tLeft, t);
        if (tLeft > tRight) return false;
    }
    if (directionOpt) {
        result = ln.point + ln.direction * (Dot(opt, ln.direction) > 0 ? tRight : tLeft);
    } else {
        const float t = std::clamp(Dot(ln.direction, opt - ln.point), tLeft, tRight);
        result = ln.point + ln.direction * t;
    }
    return true;
}

template <class Line>
size_t LinearProgram2(const std::vector<Line>& lines, float radius, Vec2 opt, bool directionOpt,
                      Vec2& result) {
    if (directionOpt)
        result = opt * radius;
    else if (LengthSq(opt) > radius * radius)
        result = Normalize(opt) * radius;
    else
        result = opt;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (Det(lines[i].direction, lines[i].point - result) > 0) {
            const Vec2 before = result;
            if (!LinearProgram1(lines, i, radius, opt, directionOpt, result)) {
                result = before;
                return i;
            }
        }
    }
    return lines.size();
}

// No velocity satisfies every line: take the one that violates them least.
template <class Line>
void LinearProgram3(const std::vector<Line>& lines, size_t beginLine, float radius, Vec2& result,
                    std::vector<Line>& projected) {
    float distance = 0;
    for (size_t i = beginLine; i < lines.size(); ++i) {
        if (Det(lines[i].direction, lines[i].point - result) <= distance) continue;
        projected.clear();
        for (size_t j = 0; j < i; ++j) {
            Line line;
            const float determinant = Det(lines[i].direction, lines[j].direction);
            if (std::fabs(determinant) <= kEpsilon) {
                if (Dot(lines[i].direction, lines[j].direction) > 0) continue;
                line.point = (lines[i].point + lines[j].point) * 0.5f;
            } else {
                line.point = lines[i].point +
                             lines[i].direction *
                                 (Det(lines[j].direction, lines[i].point - lines[j].point) / determinant);
            }
            line.direction = Normalize(lines[j].direction - lines[i].direction);
            projected.push_back(line);
        }
        const Vec2 before = result;
        if (LinearProgram2(projected, radius, Vec2{-lines[i].direction.y, lines[i].direction.x}, true,
                           result) < projected.size())
            result = before;
        distance = Det(lines[i].direction, lines[i].point - result);
    }
}

}  // namespace

void AvoidanceSystem::Add(NavAvoidance* body) {
    if (std::find(bodies_.begin(), bodies_.end(), body) == bodies_.end()) bodies_.push_back(body);
}

void AvoidanceSystem::Remove(NavAvoidance* body) {
    auto it = std::find(bodies_.begin(), bodies_.end(), body);
    if (it != bodies_.end()) bodies_.erase(it);
    body->snapFrame_ = UINT64_MAX;
}

float AvoidanceSystem::CellSize() const {
    return std::max(neighbourDistance, 0.01f);
}

int AvoidanceSystem::CellOf(float v) const {
    const float c = std::floor(v / CellSize());
    return static_cast<int>(std::clamp(c, -1e6f, 1e6f));
}

uint32_t AvoidanceSystem::Bucket(int cx, int cz) const {
    const uint32_t h = static_cast<uint32_t>(cx) * 73856093u ^ static_cast<uint32_t>(cz) * 19349663u;
    return h & static_cast<uint32_t>(start_.size() - 2);
}

void AvoidanceSystem::Prepare(uint64_t frame) {
    if (frame == frame_) return;
    frame_ = frame;
    solved_ = 0;
    fastest_ = widest_ = 0;
    const size_t n = bodies_.size();
    size_t buckets = 64;
    while (buckets < n * 2) buckets *= 2;
    start_.assign(buckets + 1, 0);
    bucketOf_.resize(n);
    unsorted_.clear();
    for (size_t i = 0; i < n; ++i) {
        const NavAvoidance* b = bodies_[i];
        const Vec3 p = b->GetNode()->Position();
        // A walker whose agent did not move it last frame (asleep, or standing) is an obstacle.
        const bool walking = b->movable_ && b->movedFrame_ + 1 >= frame;
        Entry e{{p.x, p.z},
                walking ? b->velocity_ : Vec2{},
                std::max(0.f, b->radius),
                std::max(0.f, b->priority),
                b->layer,
                b->collidesWith,
                walking && !b->locked,
                CellOf(p.x),
                CellOf(p.z),
                static_cast<int>(i),
                b};
        fastest_ = std::max({fastest_, b->speedLimit_, e.velocity.Length()});
        widest_ = std::max(widest_, e.radius);
        bucketOf_[i] = Bucket(e.cx, e.cz);
        ++start_[bucketOf_[i] + 1];
        unsorted_.push_back(e);
    }
    for (size_t k = 1; k <= buckets; ++k) start_[k] += start_[k - 1];
    cursor_.assign(start_.begin(), start_.end() - 1);
    entries_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t at = cursor_[bucketOf_[i]]++;
        entries_[at] = unsorted_[i];
        bodies_[i]->snapFrame_ = frame;
        bodies_[i]->snapIndex_ = static_cast<int>(at);
    }
}

// The maxNeighbours nearest bodies within neighbourDistance that this body has to avoid, closest first
// (ties by the bodies' order). Cells are as wide as that reach, so the bodies within it lie in the 3 x 3
// cells around the body's own; a cell is not read when its nearest point is out of reach, or, once the
// list is full, farther than the last body kept. The middle cell goes first and the corners last, so
// the list fills from the nearest cells.
void AvoidanceSystem::CollectNeighbours(const Entry& me, Vec2 pos) {
    neighbours_.clear();
    if (maxNeighbours <= 0) return;
    const size_t keep = static_cast<size_t>(maxNeighbours);
    const float cs = CellSize();
    const float rangeSq = neighbourDistance * neighbourDistance;
    const int cx = CellOf(pos.x), cz = CellOf(pos.y);
    // Distances to the cells on either side; cell bounds computed here and cells assigned by CellOf
    // may disagree by rounding, hence the margin.
    const float slack = cs * 1e-4f;
    const auto gap = [slack](float d) { return std::max(0.f, d - slack); };
    const float gapX[3] = {gap(pos.x - static_cast<float>(cx) * cs), 0,
                           gap(static_cast<float>(cx + 1) * cs - pos.x)};
    const float gapZ[3] = {gap(pos.y - static_cast<float>(cz) * cs), 0,
                           gap(static_cast<float>(cz + 1) * cs - pos.y)};
    static constexpr int kOrder[9][2] = {{0, 0},  {-1, 0}, {1, 0},  {0, -1}, {0, 1},
                                         {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    const auto less = [](const Neighbour& a, const Neighbour& b) {
        return a.distSq < b.distSq || (a.distSq == b.distSq && a.order < b.order);
    };
    for (const auto& [dx, dz] : kOrder) {
        const float cutoff = neighbours_.size() < keep ? rangeSq : neighbours_.back().distSq;
        const float gx = gapX[dx + 1], gz = gapZ[dz + 1];
        if (gx * gx + gz * gz > cutoff) continue;
        const int x = cx + dx, z = cz + dz;
        const uint32_t k = Bucket(x, z);
        for (uint32_t j = start_[k], end = start_[k + 1]; j < end; ++j) {
            const Entry& o = entries_[j];
            if (&o == &me || o.cx != x || o.cz != z || !(me.mask & o.layer)) continue;
            const float dsq = LengthSq(o.position - pos);
            if (dsq >= rangeSq) continue;
            const Neighbour n{dsq, o.order, static_cast<int>(j)};
            if (neighbours_.size() >= keep && !less(n, neighbours_.back())) continue;
            neighbours_.insert(std::upper_bound(neighbours_.begin(), neighbours_.end(), n, less), n);
            if (neighbours_.size() > keep) neighbours_.pop_back();
        }
    }
}

Vec2 AvoidanceSystem::Solve(const NavAvoidance& body, Vec3 position, Vec2 preferred, float maxSpeed,
                            float dt, int* quietFrames) {
    if (quietFrames) *quietFrames = 0;
    if (body.snapFrame_ != frame_ || body.snapIndex_ < 0 || dt <= 0 || maxSpeed <= 0) return preferred;
    const Entry& me = entries_[body.snapIndex_];
    const Vec2 pos{position.x, position.z};
    ++solved_;
    CollectNeighbours(me, pos);
    if (neighbours_.empty()) {
        if (quietFrames) {
            // Everyone is out of reach now. Until the next solve (after the quiet frames and the frame
            // of this one) nobody may come closer than touching, even head-on at the top speeds.
            const float gap = neighbourDistance - me.radius - widest_;
            const float closing = (maxSpeed + fastest_) * dt;
            const int safe = closing > 0 ? static_cast<int>(std::floor(gap / closing)) - 1 : openInterval;
            *quietFrames = std::clamp(safe, 0, std::max(0, openInterval - 1));
        }
        return preferred;
    }

    lines_.clear();
    const float invHorizon = 1 / std::max(body.timeHorizon, 0.01f);
    for (const Neighbour& n : neighbours_) {
        const Entry& o = entries_[n.slot];
        const Vec2 relPos = o.position - pos;
        const Vec2 relVel = me.velocity - o.velocity;
        const float distSq = LengthSq(relPos);
        const float r = me.radius + o.radius;
        const float rSq = r * r;
        Line line;
        Vec2 u;
        if (distSq > rSq) {
            const Vec2 w = relVel - relPos * invHorizon;  // from the cut-off centre to the relative velocity
            const float wLenSq = LengthSq(w);
            const float dot1 = Dot(w, relPos);
            if (dot1 < 0 && dot1 * dot1 > rSq * wLenSq) {
                const float wLen = std::sqrt(wLenSq);
                const Vec2 unitW = wLen > 0 ? w * (1 / wLen) : Vec2{};
                line.direction = {unitW.y, -unitW.x};
                u = unitW * (r * invHorizon - wLen);
            } else {
                const float leg = std::sqrt(distSq - rSq);
                if (Det(relPos, w) > 0) {
                    line.direction =
                        Vec2{relPos.x * leg - relPos.y * r, relPos.x * r + relPos.y * leg} * (1 / distSq);
                } else {
                    line.direction =
                        Vec2{relPos.x * leg + relPos.y * r, -relPos.x * r + relPos.y * leg} * (-1 / distSq);
                }
                u = line.direction * Dot(relVel, line.direction) - relVel;
            }
        } else {
            // Already overlapping: resolve within this frame.
            const float invStep = 1 / dt;
            const Vec2 w = relVel - relPos * invStep;
            const float wLen = w.Length();
            const Vec2 unitW = wLen > 0 ? w * (1 / wLen) : Vec2{1, 0};
            line.direction = {unitW.y, -unitW.x};
            u = unitW * (r * invStep - wLen);
        }
        // Share of the effort: all of it against a fixed body or one that does not avoid us back.
        float share = 1;
        if (o.movable && (o.mask & me.layer)) {
            const float sum = me.priority + o.priority;
            share = sum > 0 ? o.priority / sum : 0.5f;
        }
        line.point = me.velocity + u * share;
        lines_.push_back(line);
    }
    Vec2 result;
    const size_t failed = LinearProgram2(lines_, maxSpeed, preferred, false, result);
    if (failed < lines_.size()) LinearProgram3(lines_, failed, maxSpeed, result, projected_);
    return result;
}

void AvoidanceSystem::Neighbours(const NavAvoidance& body, Vec3 position,
                                 std::vector<const NavAvoidance*>& out) {
    out.clear();
    if (body.snapFrame_ != frame_ || body.snapIndex_ < 0) return;
    CollectNeighbours(entries_[body.snapIndex_], {position.x, position.z});
    for (const Neighbour& n : neighbours_) out.push_back(entries_[n.slot].body);
}

size_t AvoidanceSystem::MemoryBytes() const {
    return sizeof(*this) + bodies_.capacity() * sizeof(void*) +
           (unsorted_.capacity() + entries_.capacity()) * sizeof(Entry) +
           (start_.capacity() + bucketOf_.capacity() + cursor_.capacity()) * sizeof(uint32_t) +
           neighbours_.capacity() * sizeof(Neighbour) +
           (lines_.capacity() + projected_.capacity()) * sizeof(Line);
}

}  // namespace engine::nav
