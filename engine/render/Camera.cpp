/*
 * Converts points between world, viewport (0 to 1, y up) and screen pixels (y down), casts
 * viewport points onto the ground, reads camera settings from JSON and picks the camera to show.
 * Both directions between world and viewport rest on HalfHeightAt, so a change there keeps them
 * inverse to each other. The screen methods add only a scale by the pixel size, which SetPixelSize
 * must keep current.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "engine/Engine.h"

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;

// A missing key leaves `out` as it was, so defaults survive; a value of the wrong type throws.
void ReadFloat(const nlohmann::json& f, const char* key, float& out) {
    auto it = f.find(key);
    if (it == f.end()) return;
    if (!it->is_number()) throw std::runtime_error(std::string("\"") + key + "\" must be a number");
    out = it->get<float>();
}

void ReadBool(const nlohmann::json& f, const char* key, bool& out) {
    auto it = f.find(key);
    if (it == f.end()) return;
    if (!it->is_boolean()) throw std::runtime_error(std::string("\"") + key + "\" must be true or false");
    out = it->get<bool>();
}

// Every enabled camera on an active node, scene by scene (the persistent scene last).
std::vector<Camera*> ShownCameras(const Engine& engine) {
    std::vector<Camera*> all;
    auto collect = [&](const Scene* scene) {
        if (!scene) return;
        for (const auto& root : scene->Roots()) root->GetComponentsInChildren<Camera>(all);
    };
    for (const auto& scene : engine.Scenes()) collect(scene.get());
    collect(engine.PersistentScene());
    std::erase_if(all, [](Camera* c) { return !c->enabled(); });
    return all;
}

}  // namespace

void Camera::SetPixelSize(float width, float height) {
    // At least one pixel, so that ScreenToViewportPoint does not divide by zero when the size
    // given is 0.
    pixelWidth = std::max(width, 1.f);
    pixelHeight = std::max(height, 1.f);
}

float Camera::HalfHeightAt(float distance) const {
    if (orthographic) return orthographicSize;
    // Half the view angle spans the half height: 60 degrees at distance 10 gives 10 * tan(30
    // degrees), about 5.77.
    return distance * std::tan(fieldOfView * 0.5f * kDegToRad);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Node* n = GetNode();
    Vec3 local = n->Rotation().Inverse() * (world - n->Position());
    float halfH = HalfHeightAt(local.z);
    // In the plane of the eye a perspective view has no height to divide by, so the point counts
    // as centred.
    if (std::fabs(halfH) < 1e-6f) return {0.5f, 0.5f, local.z};
    float halfW = halfH * Aspect();
    // Maps the span from -half to +half onto 0 to 1: with a half width of 10, local x 5 gives
    // 0.75.
    return {local.x / halfW * 0.5f + 0.5f, local.y / halfH * 0.5f + 0.5f, local.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    const Node* n = GetNode();
    float halfH = HalfHeightAt(viewport.z);
    float halfW = halfH * Aspect();
    Vec3 local{(viewport.x - 0.5f) * 2.f * halfW, (viewport.y - 0.5f) * 2.f * halfH, viewport.z};
    return n->Position() + n->Rotation() * local;
}

Ray Camera::ViewportPointToRay(Vec2 viewport) const {
    const Node* n = GetNode();
    if (orthographic) {
        // Parallel rays: start on the near plane, all along the forward axis.
        return {ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane}), n->Forward().Normalized()};
    }
    Vec3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    Vec3 eye = n->Position();
    // The direction runs from the eye through the near plane, so nearClipPlane must not be 0 here:
    // both points would coincide.
    return {onNear, (onNear - eye).Normalized()};
}

std::optional<Vec3> Camera::ViewportToGroundPoint(Vec2 viewport, float groundY) const {
    Ray ray = ViewportPointToRay(viewport);
    if (std::fabs(ray.direction.y) < 1e-6f) return std::nullopt;
    // Origin height 10, direction y -0.5 and ground 0 give t = 20; a negative t means the ground
    // lies behind the ray's start.
    float t = (groundY - ray.origin.y) / ray.direction.y;
    if (t < 0) return std::nullopt;
    Vec3 p = ray.GetPoint(t);
    p.y = groundY;  // exact, whatever the rounding
    return p;
}

Vec2 Camera::ScreenToViewportPoint(Vec2 screen) const {
    // Screen y runs down and viewport y up: at a height of 600, y 150 becomes 0.75.
    return {screen.x / pixelWidth, 1.f - screen.y / pixelHeight};
}

Vec2 Camera::ViewportToScreenPoint(Vec2 viewport) const {
    return {viewport.x * pixelWidth, (1.f - viewport.y) * pixelHeight};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 v = WorldToViewportPoint(world);
    Vec2 s = ViewportToScreenPoint({v.x, v.y});
    return {s.x, s.y, v.z};
}

std::optional<Vec3> Camera::ScreenToGroundPoint(Vec2 screen, float groundY) const {
    return ViewportToGroundPoint(ScreenToViewportPoint(screen), groundY);
}

void Camera::Deserialize(const nlohmann::json& f) {
    ReadBool(f, "orthographic", orthographic);
    ReadFloat(f, "orthographicSize", orthographicSize);
    ReadFloat(f, "fieldOfView", fieldOfView);
    ReadFloat(f, "nearClipPlane", nearClipPlane);
    ReadFloat(f, "farClipPlane", farClipPlane);
    ReadFloat(f, "depth", depth);
    ReadBool(f, "main", isMain);
    // Checked after reading, so a field left out of the JSON is tested with the value it already
    // had.
    if (orthographicSize <= 0) throw std::runtime_error("\"orthographicSize\" must be above 0");
    if (!orthographic && (fieldOfView <= 0 || fieldOfView >= 180))
        throw std::runtime_error("\"fieldOfView\" must be between 0 and 180 degrees");
}

namespace {

bool Shown(const Camera* c) { return c->enabled() && !c->IsDestroyed() && c->GetNode()->ActiveInHierarchy(); }

}  // namespace

// The engine keeps its cameras, so the usual case (one camera that qualifies) needs no scene walk; only
// when several qualify does the scene order decide.
Camera* Camera::Main(const Engine& engine) {
    Camera* only = nullptr;
    int count = 0;
    for (Camera* c : engine.Cameras())
        if (c->isMain && Shown(c)) {
            only = c;
            ++count;
        }
    if (count <= 1) return only;
    // Several qualify, so the first in scene order wins and one in the persistent scene gives way
    // to the others.
    for (Camera* c : ShownCameras(engine))
        if (c->isMain) return c;
    return nullptr;
}

Camera* Camera::Current(const Engine& engine) {
    Camera* only = nullptr;
    int count = 0;
    for (Camera* c : engine.Cameras())
        if (Shown(c)) {
            only = c;
            ++count;
        }
    if (count <= 1) return only;
    Camera* best = nullptr;
    // Strictly greater, so among equal depths the camera met first in scene order stays.
    for (Camera* c : ShownCameras(engine))
        if (!best || c->depth > best->depth) best = c;
    return best;
}

}  // namespace engine
