#pragma once
// Draws the live campus in 2.5D: an isometric view of the ground plane through the scene's main
// camera. Floors, walls, doors and items are painted once into a cached texture (again only when the
// view or the world changes); each frame blits it, then the figures back to front, each followed by
// the static pieces standing in front of it, clipped to the figure. Picking goes through the same
// projection.
#include <SDL.h>
#include <imgui.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "foundation/Constant.h"
#include "engine/scene/Ref.h"
#include "presentation/ArtCatalog.h"
#include "presentation/CampusLook.h"
#include "presentation/ViewProjection.h"

namespace engine {
class Camera;
class Engine;
class Node;
}  // namespace engine

namespace Objects {
class Building;
class Room;
class Item;
}  // namespace Objects

namespace desktop {

class ArtCache;

// World <-> screen: the scene's main camera when there is one, else an isometric view of our own
// centred on a ground point, that the pointer pans and zooms.
struct GroundView {
    const engine::Camera* camera = nullptr;
    float centerX = 0, centerZ = 20;  // ground point under the screen centre
    float pixelsPerUnit = 8;
    ImVec2 screenCenter{640, 360};

    presentation::ViewProjection Projection() const;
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
    ~CampusView();

    GroundView& View() { return view_; }
    // Fits our own view onto the campus's plots inside the screen rectangle [min, max].
    void FitCampus(ImVec2 min, ImVec2 max);
    // The frame in two steps: first the campus's labels and markers go into `overlay` (drawn after
    // the campus), then the campus is painted into the renderer, but for what lies wholly inside one
    // of `covers` (opaque panels drawn over it later; the largest first).
    void Prepare(SDL_Renderer* renderer, ImDrawList* overlay);
    void Paint(SDL_Renderer* renderer, const std::vector<SDL_Rect>& covers);
    // A click at a screen point: a role, else an item's room, a room, else a building's plot.
    // Returns what was hit for the log ("" for nothing).
    std::string Tap(ImVec2 screen);
    size_t ShapeCount() const { return pieces_.size() + figures_.size(); }
    // Extra walking figures for measuring the drawing (not roles: they take part in nothing).
    void AddCrowd(int count, uint64_t seed);
    // How often the cached static layer was painted (for the benchmark's report).
    int StaticRepaints() const { return repaints_; }
    // Figures drawn in the last frame (those on screen).
    int FiguresDrawn() const { return figuresDrawn_; }

private:
    enum class Kind { Grass, Path, Plot, Foundation, Floor, Wall, Door, Item, Ghost, Post };
    struct Piece {
        Kind kind = Kind::Grass;
        engine::Vec3 min{}, max{};
        int quarter = 0;  // an item's quarter turns
        std::string picture{};
        int level = 0;       // an item's level; a plot's price
        uint32_t color = 0;  // 0xRRGGBB
        int floorStyle = 0;  // a floor's room type
        std::string label{};  // a plot's name
        presentation::Footprint foot{};
        float key = 0;      // back to front: larger first
        SDL_Rect rect{};    // on screen, at the current view
        engine::Ref<engine::Node> node{};
        int order = 0;      // position in the painted order
    };

    struct Figure {
        engine::Vec3 pos;
        engine::Vec3 forward;
        int roleId = 0;
        bool girl = false;
        presentation::Pose pose = presentation::Pose::Stand;
        float speed = 0;
        std::string carry;
        engine::Node* node = nullptr;
        SDL_Rect rect{};
        float key = 0;
    };
    struct Label {
        std::string text;
        engine::Vec3 at;
        int rank;  // 0 building names (seen from far), 1 room names, 2 item levels
    };
    struct Walker {
        engine::Vec3 pos, dir;
        float left = 0;
        int roleId = 1;
        bool girl = false;
    };

    void LoadTables();
    void EnsureArt(SDL_Renderer* renderer);
    void Gather();
    void GatherNode(engine::Node* node);
    void AddBuilding(engine::Node* node, Objects::Building& b);
    void AddRoom(engine::Node* node, Objects::Room& room);
    void AddItem(engine::Node* node, Objects::Item& item, bool roomBuilt);
    void AddPiece(Piece p);
    uint64_t WorldSignature() const;
    void Place();  // screen rects and the painted order at the current view
    void PaintStatic(SDL_Renderer* r);
    void PaintPiece(SDL_Renderer* r, const Piece& p);
    void PaintItem(SDL_Renderer* r, const Piece& p);
    SDL_Texture* ItemTexture(const Piece& p);
    // An item under the level-up preview, over the cached layer; false when it has no picture.
    bool PaintPreview(SDL_Renderer* r, const Piece& p, float brighten, float ghostAlpha);
    void PaintPreviews(SDL_Renderer* r, const std::vector<SDL_Rect>& covers);
    // Paints again, clipped to `rect`, the standing pieces in front of `foot` (but piece `self`).
    void PaintInFront(SDL_Renderer* r, const SDL_Rect& rect, const presentation::Footprint& foot, int self);
    void GatherFigures();
    void PaintFigure(SDL_Renderer* r, const Figure& f);
    // A soft shadow on the ground, an ellipse of radii rx, ry about c in our shadow colour.
    void PaintShadow(SDL_Renderer* r, SDL_FPoint c, float rx, float ry, int alpha);
    void PaintOverlay(ImDrawList* overlay);
    std::string RoomName(Constant::RoomID id) const;
    float ZoomStep() const;

    engine::Engine& engine_;
    GroundView view_;
    presentation::ViewProjection proj_;
    presentation::Light light_;        // of the hard materials: ground, buildings, items
    presentation::Light figureLight_;  // of the half-hard ones: the figures
    std::unique_ptr<ArtCache> art_;
    presentation::ArtCatalog catalog_;
    bool catalogLoaded_ = false;
    SDL_Renderer* renderer_ = nullptr;

    std::vector<Piece> pieces_;
    std::vector<Figure> figures_;
    std::vector<Label> labels_;
    std::vector<engine::Ref<engine::Node>> tips_;
    std::vector<engine::Ref<engine::Node>> piles_;  // the coin piles to tap
    std::vector<engine::Ref<engine::Node>> plusMarks_;
    struct Watched {
        engine::Ref<Objects::Building> building;
        engine::Ref<Objects::Room> room;
        engine::Ref<Objects::Item> item;
        engine::Ref<engine::Node> door;
    };
    std::vector<Watched> watched_;
    std::vector<Walker> crowd_;
    uint64_t signature_ = 0;
    bool gathered_ = false;

    // The cached static layer and what it was painted for.
    SDL_Texture* layer_ = nullptr;
    int layerW_ = 0, layerH_ = 0;
    presentation::ViewProjection layerProj_;
    presentation::Light layerLight_;
    uint64_t layerSignature_ = 0;
    bool layerValid_ = false;
    int repaints_ = 0;
    int figuresDrawn_ = 0;

    // Screen cells of 64 pixels -> the standing pieces over them, for the figures' occluders.
    std::vector<std::vector<int>> cells_;
    std::vector<int> front_;  // scratch of PaintInFront
    int cellsW_ = 0, cellsH_ = 0;

    int mapId_ = 1;
};

// World box of a node's mesh (rotation and scale applied), false when the node has no mesh.
bool MeshWorldBox(const engine::Node& node, engine::Vec3& min, engine::Vec3& max);

}  // namespace desktop
