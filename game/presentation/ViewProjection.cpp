/*
 * Builds the frozen view from a camera or from a fixed isometric angle, and casts a screen point
 * back onto a horizontal plane. Both builders fill the same fields, so GroundPoint works the same
 * for either.
 */
#include "presentation/ViewProjection.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/Node.h"

namespace presentation {

using engine::Vec3;

ViewProjection ViewProjection::FromCamera(const engine::Camera& camera) {
    ViewProjection v;
    const engine::Node* n = camera.GetNode();
    engine::Quat rot = n->Rotation();
    v.origin = n->Position();
    v.right = rot * Vec3{1, 0, 0};
    v.up = rot * Vec3{0, 1, 0};
    v.forward = rot * Vec3{0, 0, 1};
    v.width = camera.pixelWidth;
    v.height = camera.pixelHeight;
    float halfHeight = camera.orthographicSize;
    if (!camera.orthographic) {
        // The scale at the ground point under the centre.
        float t = v.forward.y < -1e-4f ? -v.origin.y / v.forward.y : 10.f;
        // t is the distance along the view to y = 0: a height of 50 with a forward.y of -0.5 gives
        // 100. A view that does not look down uses 10 instead.
        halfHeight = t * std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180.f);
    }
    v.pixelsPerUnit = halfHeight > 0 ? v.height / (2 * halfHeight) : 1.f;
    return v;
}

ViewProjection ViewProjection::Isometric(Vec3 center, float pixelsPerUnit, float width, float height) {
    ViewProjection v;
    engine::Quat rot = engine::Quat::Euler(30, 45, 0);
    v.right = rot * Vec3{1, 0, 0};
    v.up = rot * Vec3{0, 1, 0};
    v.forward = rot * Vec3{0, 0, 1};
    // center has no offset along right or up from here, so it lands in the middle of the screen at
    // depth 100.
    v.origin = center - v.forward * 100.f;
    v.pixelsPerUnit = pixelsPerUnit;
    v.width = width;
    v.height = height;
    return v;
}

std::optional<Vec3> ViewProjection::GroundPoint(engine::Vec2 screen, float groundY) const {
    if (std::abs(forward.y) < 1e-6f || pixelsPerUnit <= 0) return std::nullopt;
    float lx = (screen.x - width * 0.5f) / pixelsPerUnit;
    float ly = (height * 0.5f - screen.y) / pixelsPerUnit;
    Vec3 o = origin + right * lx + up * ly;
    float t = (groundY - o.y) / forward.y;
    return o + forward * t;
}

}  // namespace presentation
