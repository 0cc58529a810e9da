#pragma once
// Draws the live campus in 2.5D: an orthographic camera tilted down onto the ground plane y = 0, every
// shape an axis-aligned box (top and front face) or a figure, painted back to front.
#include <SDL.h>
#include <imgui.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Camera;
class Engine;
class Node;
}  // namespace engine

namespace desktop {

// World <-> screen for the tilted orthographic view: the scene's main camera when there is one, else
// a view of our own looking along +z, tilted down by `pitchDegrees`, that the pointer pans and zooms.
struct GroundView {
    const engine::Camera* camera = nullptr;
    float centerX = 0, centerZ = 20;  // ground point under the screen centre
    float pixelsPerUnit = 8;
    float pitchDegrees = 50;
    ImVec2 screenCenter{640, 360};

    ImVec2 ToScreen(engine::Vec3 p) const;
    // Distance from the viewer along the view direction (larger is farther).
    float Depth(engine::Vec3 p) const;
    float PixelsPerUnit() const;
    // The ground point (y = 0) seen at a screen point.
    engine::Vec3 GroundPoint(ImVec2 screen) const;
    void Pan(ImVec2 screenDelta);
    // Zooms by `factor` keeping the ground point under `anchor` in place.
    void Zoom(float factor, ImVec2 anchor);
};

class CampusView {
public:
    explicit CampusView(engine::Engine& engine);

    GroundView& View() { return view_; }
    // Fits the view onto the campus's plots inside the screen rectangle [min, max].
    void FitCampus(ImVec2 min, ImVec2 max);
    // Gathers the shapes from the live tree and paints them: boxes and figures straight into the
    // renderer (solid fills, far cheaper than textured triangles on the software renderer), markers and
    // labels into `overlay`, which is drawn after.
    void Draw(SDL_Renderer* renderer, ImDrawList* overlay);
    // A click at a screen point: a role, else a room, else a building's plot. Returns what was hit
    // for the log ("" for nothing).
    std::string Tap(ImVec2 screen);
    size_t ShapeCount() const { return shapes_.size(); }

private:
    enum class Kind { Ground, Plot, Floor, Wall, Door, Item, Box, Role, Marker };
    struct Shape {
        Kind kind;
        engine::Vec3 min, max;  // world box (a role: its feet at min, height in max.y)
        ImU32 color;
        int layer;  // flat things first, then everything standing, back to front
        std::string label;
        engine::Node* node = nullptr;
        float depth = 0;
    };

    void Gather();
    void GatherNode(engine::Node* node, int itemLevel, int itemId, bool underRoom);
    void AddBox(Kind kind, engine::Node* node, ImU32 color, std::string label = {});
    void AddRoomShell(engine::Node* env, bool built);
    void Paint(SDL_Renderer* r, ImDrawList* overlay, const Shape& s) const;
    const std::string& BuildingName(int id);

    engine::Engine& engine_;
    GroundView view_;
    std::vector<Shape> shapes_;
    std::map<int, std::string> buildingNames_, roomNames_;
    bool namesLoaded_ = false;
};

// World box of a node's mesh (rotation and scale applied), false when the node has no mesh.
bool MeshWorldBox(const engine::Node& node, engine::Vec3& min, engine::Vec3& max);

}  // namespace desktop
