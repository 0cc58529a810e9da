#pragma once
// Measures and small helpers shared by the campus view's files.
#include <SDL.h>
#include <imgui.h>

#include "engine/core/Math.h"

namespace desktop::campus {

constexpr float kWallThickness = 0.2f;
constexpr float kLedgeHeight = 0.45f;
constexpr float kFigureHeight = 1.8f;  // drawn a little taller than life, so figures read from afar
constexpr float kFigureRadius = 0.3f;
constexpr int kCell = 64;  // screen cells for finding what stands in front of a figure

inline ImVec2 Im(engine::Vec2 v) { return {v.x, v.y}; }
inline SDL_FPoint Fp(engine::Vec2 v) { return {v.x, v.y}; }

}  // namespace desktop::campus
