#pragma once
// Draws the engine's retained widgets through ImGui and hands them the pointer before the world gets it.
#include <SDL.h>
#include <imgui.h>

#include <memory>

namespace engine {
class Engine;
}

namespace desktop {

class ArtCache;

// The widgets are laid out for a screen whose shorter side is kReferenceSide units and drawn scaled
// to the window, so every screen reads the same at 1280x720 and 720x1280.
class WidgetView {
public:
    static constexpr float kReferenceSide = 720;

    WidgetView(engine::Engine& engine, SDL_Renderer* renderer);
    ~WidgetView();

    // Window pixels per layout unit.
    float Scale() const { return scale_; }
    // Sizes the widget screen to `screenSize` and paints every visible widget into `list`, in draw order.
    void Draw(ImDrawList* list, ImVec2 screenSize);
    // Whether a widget that takes touches lies under the point.
    bool Hit(ImVec2 p) const;
    // Both answer whether the widgets took the touch (then the world must not see it).
    bool PointerDown(ImVec2 p);
    bool PointerUp(ImVec2 p, bool dragged);
    // Scrolls the list under the point (wheel pushed away: towards its top); false when there is none.
    bool Wheel(ImVec2 p, float notches);

private:
    ImVec2 ToLayout(ImVec2 p) const { return {p.x / scale_, p.y / scale_}; }

    engine::Engine& engine_;
    SDL_Renderer* renderer_;
    std::unique_ptr<ArtCache> art_;
    float scale_ = 1;
};

}  // namespace desktop
