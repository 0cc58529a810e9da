/*
 * Describes ground regions as polygons on the x/z plane and answers whether a point lies in one or
 * a box overlaps one. Rect, Polygon and Footprint pass their points to one constructor, which also
 * works out the bounds that let queries reject distant input early. The last point joins the
 * first, and either winding works. An empty area contains and overlaps nothing.
 */
#include "engine/nav/NavArea.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine::nav {

namespace {

// Positive when o, a, b turn counter-clockwise, zero when they lie on one line.
float Cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Liang-Barsky clip of segment a-b against the box; true when some part lies inside.
bool SegmentHitsBox(Vec2 a, Vec2 b, Vec2 lo, Vec2 hi) {
    // t0 to t1 is the part of the segment still inside the slabs tested so far; once it is empty
    // the segment misses.
    float t0 = 0, t1 = 1;
    const float d[2] = {b.x - a.x, b.y - a.y};
    const float p0[2] = {a.x, a.y};
    const float mn[2] = {lo.x, lo.y};
    const float mx[2] = {hi.x, hi.y};
    for (int k = 0; k < 2; ++k) {
        // Parallel to this pair of sides: dividing by d would blow up, so only the position
        // decides.
        if (std::fabs(d[k]) < 1e-12f) {
            if (p0[k] < mn[k] || p0[k] > mx[k]) return false;
            continue;
        }
        float ta = (mn[k] - p0[k]) / d[k];
        float tb = (mx[k] - p0[k]) / d[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

NavArea::NavArea(std::vector<Vec2> points) : points_(std::move(points)) {
    // Fewer than three points enclose nothing and become the empty area.
    if (points_.size() < 3) {
        points_.clear();
        return;
    }
    min_ = max_ = points_[0];
    for (Vec2 p : points_) {
        min_ = {std::min(min_.x, p.x), std::min(min_.y, p.y)};
        max_ = {std::max(max_.x, p.x), std::max(max_.y, p.y)};
    }
}

NavArea NavArea::Rect(Vec2 center, Vec2 size, float yawDegrees) {
    const Quat q = Quat::AngleAxis(yawDegrees, Vec3::Up());
    const float hx = std::fabs(size.x) * 0.5f, hz = std::fabs(size.y) * 0.5f;
    if (hx <= 0 || hz <= 0) return NavArea();
    std::vector<Vec2> pts;
    const Vec2 corners[4] = {{-hx, -hz}, {hx, -hz}, {hx, hz}, {-hx, hz}};
    for (Vec2 c : corners) {
        // Without a yaw the corners skip the rotation and its rounding.
        Vec3 w = yawDegrees == 0 ? Vec3{c.x, 0, c.y} : q * Vec3{c.x, 0, c.y};
        pts.push_back({center.x + w.x, center.y + w.z});
    }
    return NavArea(std::move(pts));
}

NavArea NavArea::Polygon(std::vector<Vec2> points) {
    return NavArea(std::move(points));
}

NavArea NavArea::Footprint(const Node& node) {
    if (!node.mesh) return NavArea();
    const Vec3 lo = node.mesh->Min(), hi = node.mesh->Max();
    std::vector<Vec2> pts;
    // The bits of i pick the eight corners of the mesh's bounds, so the footprint covers the box,
    // not the exact shape.
    for (int i = 0; i < 8; ++i) {
        Vec3 local{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
        Vec3 w = node.TransformPoint(local);
        pts.push_back({w.x, w.z});
    }
    // Monotone-chain convex hull.
    std::sort(pts.begin(), pts.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Vec2> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // t protects the lower chain from being popped while the upper one is built. The first point
    // is added again at the end, hence the k - 1 below.
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
        hull[k++] = pts[i - 1];
    }
    hull.resize(k > 0 ? k - 1 : 0);
    return NavArea(std::move(hull));
}

bool NavArea::Contains(Vec2 p) const {
    if (Empty() || p.x < min_.x || p.x > max_.x || p.y < min_.y || p.y > max_.y) return false;
    bool inside = false;
    for (size_t i = 0, j = points_.size() - 1; i < points_.size(); j = i++) {
        Vec2 a = points_[i], b = points_[j];
        // The height test lets through only edges with a.y != b.y, so the division is never by
        // zero, and a vertex level with p is not counted twice.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

bool NavArea::OverlapsBox(Vec2 boxMin, Vec2 boxMax) const {
    if (Empty()) return false;
    // Shrink a little so that an area merely touching the square does not claim it.
    const float eps = 1e-4f * std::max(boxMax.x - boxMin.x, boxMax.y - boxMin.y);
    const Vec2 lo{boxMin.x + eps, boxMin.y + eps}, hi{boxMax.x - eps, boxMax.y - eps};
    if (max_.x <= lo.x || min_.x >= hi.x || max_.y <= lo.y || min_.y >= hi.y) return false;
    // The centre catches a box lying wholly inside the area, the points an area wholly inside the
    // box, and the edges the crossings left over.
    if (Contains({(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f})) return true;
    for (Vec2 p : points_)
        if (p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y) return true;
    for (size_t i = 0, j = points_.size() - 1; i < points_.size(); j = i++)
        if (SegmentHitsBox(points_[j], points_[i], lo, hi)) return true;
    return false;
}

}  // namespace engine::nav
