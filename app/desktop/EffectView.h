#pragma once
// What the effect manager shows, drawn as simple shapes over the campus: bursts of particles (rewards
// flying to their counter, coins over students, puffs, ball arcs).
#include <imgui.h>

#include <functional>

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

}  // namespace desktop
