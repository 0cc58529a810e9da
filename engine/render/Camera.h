#pragma once
// A camera on a node: looks along the node's forward (+z) axis with the node's up. Orthographic by
// default (the campus view); perspective for special views.
//
// Coordinates: viewport points run from (0, 0) at the bottom left to (1, 1) at the top right; screen
// points are pixels from the top left corner, y down (what window systems report).
//
// In scene and prefab files: {"type": "Camera", "main": true, "orthographicSize": 30, "depth": 0},
// or {"type": "Camera", "orthographic": false, "fieldOfView": 60}.
#include <optional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Engine;

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
    ENGINE_COMPONENT(Camera)
public:
    bool orthographic = true;
    float orthographicSize = 5;  // half the view height in world units
    float fieldOfView = 60;      // vertical, degrees (perspective only)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;      // of the cameras shown, the one of highest depth is drawn
    bool isMain = false;  // the main camera of its scene
    // Size of the viewport in pixels; the front end sets it when the window changes.
    float pixelWidth = 1280;
    float pixelHeight = 720;

    void SetPixelSize(float width, float height);
    float Aspect() const { return pixelHeight > 0 ? pixelWidth / pixelHeight : 1.f; }

    // x, y in viewport units; z the distance in front of the camera.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    // viewport.z is the distance in front of the camera.
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Ray ViewportPointToRay(Vec2 viewport) const;
    // Where the ray through the viewport point meets the plane y = groundY; nothing when it runs
    // parallel to it or away from it.
    std::optional<Vec3> ViewportToGroundPoint(Vec2 viewport, float groundY = 0) const;

    Vec2 ScreenToViewportPoint(Vec2 screen) const;
    Vec2 ViewportToScreenPoint(Vec2 viewport) const;
    // x, y in screen pixels; z the distance in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    std::optional<Vec3> ScreenToGroundPoint(Vec2 screen, float groundY = 0) const;

    void Deserialize(const nlohmann::json& fields) override;

    // The enabled camera marked main on an active node; null when there is none.
    static Camera* Main(const Engine& engine);
    // The enabled camera on an active node with the highest depth: the view to draw.
    static Camera* Current(const Engine& engine);

private:
    float HalfHeightAt(float distance) const;
};

}  // namespace engine
