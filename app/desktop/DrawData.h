#pragma once
// Hands ImGui's frame to the SDL renderer. ImGui's own SDL_Renderer backend gives every draw call the
// whole rest of its list's vertices, and SDL checks each of them: with a picture per head-up display
// (hundreds of calls over tens of thousands of vertices) that is quadratic and took most of a frame
// on the software renderer. Here each call gets only the vertices its triangles use.
#include <SDL.h>
#include <imgui.h>

namespace desktop {

void RenderDrawData(SDL_Renderer* renderer, ImDrawData* drawData);

}  // namespace desktop
