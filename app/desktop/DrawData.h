#pragma once
// Hands ImGui's frame to the SDL renderer. ImGui's own SDL_Renderer backend gives every draw call the
// whole rest of its list's vertices, and SDL checks each of them: with a picture per head-up display
// (hundreds of calls over tens of thousands of vertices) that is quadratic and took most of a frame
// on the software renderer. Here each call gets only the vertices its triangles use.
#include <SDL.h>
#include <imgui.h>

#include <vector>

namespace desktop {

void RenderDrawData(SDL_Renderer* renderer, ImDrawData* drawData);

// The frame's opaque UI panels large enough to hide what is painted before them, in pixels, the
// largest first (none when the UI is drawn scaled).
std::vector<SDL_Rect> OpaqueCovers(SDL_Renderer* renderer, ImDrawData* drawData);

}  // namespace desktop
