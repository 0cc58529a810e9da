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

int AvoidanceSystem::CellOf(float v) const {
    const float c = std::floor(v / std::max(neighbourDistance, 0.01f));
    return static_cast<int>(std::clamp(c, -1e6f, 1e6f));
}

uint32_t AvoidanceSystem::Bucket(int cx, int cz) const {
    const uint32_t h = static_cast<uint32_t>(cx) * 73856093u ^ static_cast<uint32_t>(cz) * 19349663u;
    return h & static_cast<uint32_t>(head_.size() - 1);
}

void AvoidanceSystem::Prepare(uint64_t frame) {
    if (frame == frame_) return;
    frame_ = frame;
    entries_.clear();
    size_t buckets = 64;
    while (buckets < bodies_.size() * 2) buckets *= 2;
    head_.assign(buckets, -1);
    next_.assign(bodies_.size(), -1);
    for (NavAvoidance* b : bodies_) {
        const Vec3 p = b->GetNode()->Position();
        Entry e{{p.x, p.z}, b->velocity_,    std::max(0.f, b->radius),  std::max(0.f, b->priority),
                b->layer,   b->collidesWith, b->movable_ && !b->locked, CellOf(p.x),
                CellOf(p.z)};
        const int index = static_cast<int>(entries_.size());
        b->snapFrame_ = frame;
        b->snapIndex_ = index;
        const uint32_t k = Bucket(e.cx, e.cz);
        next_[index] = head_[k];
        head_[k] = index;
        entries_.push_back(e);
    }
}

Vec2 AvoidanceSystem::Solve(const NavAvoidance& body, Vec3 position, Vec2 preferred, float maxSpeed,
                            float dt) {
    if (body.snapFrame_ != frame_ || body.snapIndex_ < 0 || dt <= 0 || maxSpeed <= 0) return preferred;
    const int self = body.snapIndex_;
    const Entry& me = entries_[self];
    const Vec2 pos{position.x, position.z};
    const float rangeSq = neighbourDistance * neighbourDistance;

    // Nearest neighbours this body has to avoid, closest first (ties by snapshot order).
    neighbours_.clear();
    const int cx = CellOf(pos.x), cz = CellOf(pos.y);
    for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx) {
            for (int j = head_[Bucket(cx + dx, cz + dz)]; j >= 0; j = next_[j]) {
                const Entry& o = entries_[j];
                if (j == self || o.cx != cx + dx || o.cz != cz + dz || !(me.mask & o.layer)) continue;
                const float dsq = LengthSq(o.position - pos);
                if (dsq >= rangeSq) continue;
                Neighbour n{dsq, j};
                auto it = std::upper_bound(
                    neighbours_.begin(), neighbours_.end(), n, [](const auto& a, const auto& b) {
                        return a.distSq < b.distSq || (a.distSq == b.distSq && a.index < b.index);
                    });
                if (static_cast<int>(it - neighbours_.begin()) >= maxNeighbours) continue;
                neighbours_.insert(it, n);
                if (static_cast<int>(neighbours_.size()) > maxNeighbours) neighbours_.pop_back();
            }
        }
    if (neighbours_.empty()) return preferred;

    lines_.clear();
    const float invHorizon = 1 / std::max(body.timeHorizon, 0.01f);
    for (const Neighbour& n : neighbours_) {
        const Entry& o = entries_[n.index];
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

size_t AvoidanceSystem::MemoryBytes() const {
    return sizeof(*this) + bodies_.capacity() * sizeof(void*) + entries_.capacity() * sizeof(Entry) +
           (head_.capacity() + next_.capacity()) * sizeof(int) + neighbours_.capacity() * sizeof(Neighbour) +
           (lines_.capacity() + projected_.capacity()) * sizeof(Line);
}

}  // namespace engine::nav
