#pragma once
// The advert vehicles on the campus (simple shapes where the game places them) and the simulated
// advert: a modal overlay with a countdown and a close button.
#include <imgui.h>

namespace engine {
class Engine;
}

namespace desktop {

struct GroundView;

// Draws the vehicles that are on the campus; a waiting one gets a bouncing marker.
void DrawAdsVehicles(engine::Engine& engine, const GroundView& view, ImDrawList* list);
// Draws the advert on screen, if any, over everything; its close button closes it.
void DrawAdvertOverlay(engine::Engine& engine, ImVec2 screen);
// A click on a waiting vehicle selects it; true when one was hit.
bool TapAdsVehicle(engine::Engine& engine, const GroundView& view, ImVec2 screen);

}  // namespace desktop
