#pragma once
// Draws the engine's retained widgets through ImGui and hands them the pointer before the world gets it.
#include <imgui.h>

namespace engine {
class Engine;
}

namespace desktop {

class WidgetView {
public:
    explicit WidgetView(engine::Engine& engine) : engine_(engine) {}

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
    engine::Engine& engine_;
};

}  // namespace desktop
