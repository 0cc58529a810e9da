#pragma once
// What the effect manager shows, drawn as simple shapes: bursts of particles (rewards flying to their
// counter, coins over students, puffs, ball arcs) and the tint of the time of day and of the level-up
// preview on the campus's colours. The campus view calls Tint for every colour it paints.
#include <imgui.h>

#include <functional>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace desktop {

struct EffectProjection {
    std::function<ImVec2(engine::Vec3)> toScreen;  // a world point on the screen
    float pixelsPerUnit = 8;
    ImVec2 screenMin, screenMax;  // where viewport (0..1) effects go; y grows upwards in the viewport
};

// Draws every effect that plays now.
void DrawEffects(engine::Engine& engine, ImDrawList* list, const EffectProjection& projection);

// A colour under the night tint ("_DayToNight") of the node's materials, or of the named material when the
// node has none (an item, material "Default", looks at its model below it); brightened while it blinks ("_XZ") and green while it is a ghost of an item not yet bought.
ImU32 Tint(engine::Engine& engine, ImU32 color, std::string_view material, const engine::Node* node = nullptr);

}  // namespace desktop
