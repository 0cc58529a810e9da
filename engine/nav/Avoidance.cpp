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
    if (std::find(bodies_.begin(), bodies_.end(), body) != bodies_.end()) return;
    bodies_.push_back(body);
    body->phase_ = nextPhase_++;
}

void AvoidanceSystem::Remove(NavAvoidance* body) {
    auto it = std::find(bodies_.begin(), bodies_.end(), body);
    if (it != bodies_.end()) bodies_.erase(it);
    body->snapFrame_ = UINT64_MAX;
}

int AvoidanceSystem::CellOf(float v) const {
    const float c = std::floor(v / cellSize_);
    return static_cast<int>(std::clamp(c, -1e6f, 1e6f));
}

void AvoidanceSystem::Prepare(uint64_t frame) {
    if (frame == frame_) return;
    frame_ = frame;
    solved_ = 0;
    fastest_ = widest_ = 0;
    cellSize_ = std::max(neighbourDistance, 0.01f);
    const size_t n = bodies_.size();
    placed_.resize(n);
    int minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    for (size_t i = 0; i < n; ++i) {
        const NavAvoidance* b = bodies_[i];
        Placed& at = placed_[i];
        if (b->keptFrame_ == frame) {
            at.position = b->kept_.position;  // its agent moved it already this frame
        } else {
            const Vec3 p = b->GetNode()->Position();
            at.position = {p.x, p.z};
        }
        at.cx = CellOf(at.position.x);
        at.cz = CellOf(at.position.y);
        if (i == 0 || at.cx < minX) minX = at.cx;
        if (i == 0 || at.cx > maxX) maxX = at.cx;
        if (i == 0 || at.cz < minZ) minZ = at.cz;
        if (i == 0 || at.cz > maxZ) maxZ = at.cz;
    }
    // A table as wide and deep as the bodies' spread, up to a few slots per body; a wider spread
    // folds, and the search then tells the cells sharing a slot apart.
    const auto fit = [](int span) {
        uint32_t k = 4;
        while (k < static_cast<uint32_t>(std::min(span, 1 << 16))) k *= 2;
        return k;
    };
    cols_ = fit(maxX - minX + 1);
    rows_ = fit(maxZ - minZ + 1);
    size_t most = 64;
    while (most < n * 4) most *= 2;
    while (static_cast<size_t>(cols_) * rows_ > most) (cols_ >= rows_ ? cols_ : rows_) /= 2;
    const size_t slots = static_cast<size_t>(cols_) * rows_;
    start_.assign(slots + 1, 0);
    for (Placed& at : placed_) {
        at.slot = Slot(at.cx, at.cz);
        ++start_[at.slot + 1];
    }
    for (size_t k = 1; k <= slots; ++k) start_[k] += start_[k - 1];
    cursor_.assign(start_.begin(), start_.end() - 1);
    entries_.resize(n);
    probes_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        NavAvoidance* b = bodies_[i];
        const Placed& at = placed_[i];
        const uint32_t slot = cursor_[at.slot]++;
        // A walker whose agent did not move it last frame (asleep, or standing) is an obstacle.
        const NavAvoidance::State& was =
            b->keptFrame_ == frame
                ? b->kept_
                : NavAvoidance::State{at.position, b->velocity_, b->movable_, b->movedFrame_};
        const bool walking = was.movable && was.movedFrame + 1 >= frame;
        Entry& e = entries_[slot];
        e = {at.position,
             walking ? was.velocity : Vec2{},
             std::max(0.f, b->radius),
             std::max(0.f, b->priority),
             b->layer,
             b->collidesWith,
             walking && !b->locked,
             b};
        probes_[slot] = {at.position, b->layer, at.cx, at.cz, static_cast<int>(i)};
        const float speed = e.velocity == Vec2{} ? 0.f : e.velocity.Length();  // most stand
        fastest_ = std::max({fastest_, b->speedLimit_, speed});
        widest_ = std::max(widest_, e.radius);
        b->snapFrame_ = frame;
        b->snapIndex_ = static_cast<int>(slot);
    }
}

// The maxNeighbours nearest bodies within neighbourDistance that this body has to avoid, closest first
// (ties by the bodies' order). Cells are as wide as that reach, so the bodies within it lie in the 3 x 3
// cells around the body's own: three rows, each a run or two of the snapshot. Each body within reach
// goes straight into the kept few (insertion: the lists are short), and one that would not make a full
// list is passed over before the checks that tell it apart from bodies of other cells.
void AvoidanceSystem::CollectNeighbours(int self, Vec2 pos) {
    neighbours_.clear();
    if (maxNeighbours <= 0) return;
    const size_t keep = static_cast<size_t>(maxNeighbours);
    neighbours_.resize(keep);
    Neighbour* const kept = neighbours_.data();
    size_t count = 0;
    const float rangeSq = neighbourDistance * neighbourDistance;
    const uint32_t mask = entries_[self].mask;
    const int cx = CellOf(pos.x), cz = CellOf(pos.y);
    const Probe* const probes = probes_.data();
    const uint32_t* const start = start_.data();
    const uint32_t cols = cols_, rowMask = rows_ - 1;
    const auto less = [](float distSq, int order, const Neighbour& b) {
        return distSq < b.distSq || (distSq == b.distSq && order < b.order);
    };
    const auto scan = [&](int z, uint32_t from, uint32_t to) {
        for (uint32_t j = from; j < to; ++j) {
            const Probe& o = probes[j];
            const Vec2 d = o.position - pos;
            const float dsq = d.x * d.x + d.y * d.y;
            if (dsq >= rangeSq) continue;
            if (count == keep && !less(dsq, o.order, kept[keep - 1])) continue;
            if (!(mask & o.layer) || o.cz != z || o.cx < cx - 1 || o.cx > cx + 1 || static_cast<int>(j) == self)
                continue;
            size_t at = count < keep ? count++ : keep - 1;
            for (; at > 0 && less(dsq, o.order, kept[at - 1]); --at) kept[at] = kept[at - 1];
            kept[at] = {dsq, o.order, static_cast<int>(j)};
        }
    };
    const uint32_t first = static_cast<uint32_t>(cx - 1) & (cols - 1);
    for (int z = cz - 1; z <= cz + 1; ++z) {
        const uint32_t row = (static_cast<uint32_t>(z) & rowMask) * cols;
        if (first + 3 <= cols) {
            scan(z, start[row + first], start[row + first + 3]);
        } else {
            scan(z, start[row + first], start[row + cols]);
            scan(z, start[row], start[row + first + 3 - cols]);
        }
    }
    neighbours_.resize(count);
}

Vec2 AvoidanceSystem::Solve(const NavAvoidance& body, Vec3 position, Vec2 preferred, float maxSpeed,
                            float dt, int* holdFrames) {
    if (holdFrames) *holdFrames = 0;
    if (body.snapFrame_ != frame_ || body.snapIndex_ < 0 || dt <= 0 || maxSpeed <= 0) return preferred;
    const Entry& me = entries_[body.snapIndex_];
    const Vec2 pos{position.x, position.z};
    ++solved_;
    CollectNeighbours(body.snapIndex_, pos);
    if (holdFrames) {
        // Until the next solve (after the held frames and the frame of this one) no body left out now
        // may come closer than touching, even head-on at the top speeds: those beyond reach, or beyond
        // the farthest kept when the list is full. The kept ones are weighed below.
        const int interval = std::max(1, solveInterval);
        const int toPhase =
            interval - static_cast<int>((frame_ + body.phase_) % static_cast<uint64_t>(interval));
        float edge = neighbourDistance;
        if (!neighbours_.empty() && neighbours_.size() >= static_cast<size_t>(maxNeighbours))
            edge = std::sqrt(neighbours_.back().distSq);
        const float gap = edge - me.radius - widest_;
        const float closing = (maxSpeed + fastest_) * dt;
        const int safe = closing > 0 ? static_cast<int>(std::floor(gap / closing)) - 1 : toPhase;
        *holdFrames = std::clamp(safe, 0, toPhase - 1);
    }
    if (neighbours_.empty()) return preferred;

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
                // The left leg, or the right one (r and the scale negated: the same products, no branch
                // to guess).
                const float side = Det(relPos, w) > 0 ? 1.f : -1.f;
                const float sr = r * side;
                line.direction =
                    Vec2{relPos.x * leg - relPos.y * sr, relPos.x * sr + relPos.y * leg} * (side / distSq);
                u = line.direction * Dot(relVel, line.direction) - relVel;
            }
        } else {
            // Already overlapping: resolve within this frame, and look again the next.
            if (holdFrames) *holdFrames = 0;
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
    if (failed < lines_.size()) {
        LinearProgram3(lines_, failed, maxSpeed, result, projected_);
        if (holdFrames) *holdFrames = 0;  // the least bad answer: not one to keep
    }
    if (holdFrames && *holdFrames > 0) {
        // Kept only while, on the velocities as solved, it would touch none of them: a neighbour that
        // has not given way yet (its share of the effort) is looked at again before it comes close.
        for (const Neighbour& n : neighbours_) {
            const Entry& o = entries_[n.slot];
            const Vec2 p = o.position - pos, w = result - o.velocity;
            const float r = me.radius + o.radius;
            const float a = LengthSq(w), b = Dot(p, w), c = LengthSq(p) - r * r;
            const float disc = b * b - a * c;
            if (b <= 0 || a <= 0 || disc <= 0) continue;  // apart, or passing clear
            const float t = (b - std::sqrt(disc)) / a;  // |p - w t| = r, the first time
            *holdFrames = std::min(*holdFrames, std::max(0, static_cast<int>(std::floor(t / dt)) - 1));
            if (*holdFrames == 0) break;
        }
    }
    return result;
}

void AvoidanceSystem::Neighbours(const NavAvoidance& body, Vec3 position,
                                 std::vector<const NavAvoidance*>& out) {
    out.clear();
    if (body.snapFrame_ != frame_ || body.snapIndex_ < 0) return;
    CollectNeighbours(body.snapIndex_, {position.x, position.z});
    for (const Neighbour& n : neighbours_) out.push_back(entries_[n.slot].body);
}

size_t AvoidanceSystem::MemoryBytes() const {
    return sizeof(*this) + bodies_.capacity() * sizeof(void*) + entries_.capacity() * sizeof(Entry) +
           probes_.capacity() * sizeof(Probe) + placed_.capacity() * sizeof(Placed) +
           (start_.capacity() + cursor_.capacity()) * sizeof(uint32_t) +
           neighbours_.capacity() * sizeof(Neighbour) +
           (lines_.capacity() + projected_.capacity()) * sizeof(Line);
}

}  // namespace engine::nav
