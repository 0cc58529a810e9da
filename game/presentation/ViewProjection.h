#pragma once
// The main camera's view of the campus frozen for one frame: world to screen pixels, screen to ground
// and depth, a handful of multiply-adds each (the camera's own calls walk the node tree per point).
// What is drawn and what a tap hits both go through this one projection.
#include <optional>

#include "engine/core/Math.h"

namespace engine {
class Camera;
}

namespace presentation {

struct ViewProjection {
    engine::Vec3 origin;                             // camera position
    engine::Vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};  // camera axes in the world
    float pixelsPerUnit = 10;
    float width = 1280, height = 720;  // screen size in pixels

    // An orthographic camera's view (the campus camera); a perspective camera is taken at its
    // ground centre's scale, which is good enough for drawing order and labels.
    static ViewProjection FromCamera(const engine::Camera& camera);
    // An isometric (2:1) view looking at `center` on the ground: yaw 45 degrees, pitch 30.
    static ViewProjection Isometric(engine::Vec3 center, float pixelsPerUnit, float width, float height);

    // Pixels from the top left corner, y down.
    engine::Vec2 ToScreen(engine::Vec3 world) const {
        engine::Vec3 d = world - origin;
        return {width * 0.5f + d.Dot(right) * pixelsPerUnit,
                height * 0.5f - d.Dot(up) * pixelsPerUnit};
    }
    // Distance in front of the camera: larger is farther, so drawing goes from large to small.
    float Depth(engine::Vec3 world) const { return (world - origin).Dot(forward); }
    // The point at height `groundY` seen at a screen point; nothing when the view runs parallel to it.
    std::optional<engine::Vec3> GroundPoint(engine::Vec2 screen, float groundY = 0) const;

    bool operator==(const ViewProjection&) const = default;
};

}  // namespace presentation
