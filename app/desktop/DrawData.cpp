#include "desktop/DrawData.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace desktop {

namespace {

void ResetState(SDL_Renderer* renderer) {
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace

void RenderDrawData(SDL_Renderer* renderer, ImDrawData* drawData) {
    if (!renderer || !drawData) return;
    // A scale set on the renderer is applied by SDL itself; else the frame buffer's.
    float rsx = 1, rsy = 1;
    SDL_RenderGetScale(renderer, &rsx, &rsy);
    const ImVec2 scale{rsx == 1 ? drawData->FramebufferScale.x : 1, rsy == 1 ? drawData->FramebufferScale.y : 1};
    const float fbWidth = drawData->DisplaySize.x * scale.x, fbHeight = drawData->DisplaySize.y * scale.y;
    if (static_cast<int>(fbWidth) == 0 || static_cast<int>(fbHeight) == 0) return;

    SDL_Rect oldViewport{}, oldClip{};
    const bool oldClipOn = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    SDL_RenderGetViewport(renderer, &oldViewport);
    SDL_RenderGetClipRect(renderer, &oldClip);
    ResetState(renderer);

    static std::vector<ImDrawIdx> indices;  // one call's indices, counted from its first vertex
    const ImVec2 off = drawData->DisplayPos;
    for (int n = 0; n < drawData->CmdListsCount; ++n) {
        const ImDrawList* list = drawData->CmdLists[n];
        const ImDrawVert* vertices = list->VtxBuffer.Data;
        const ImDrawIdx* allIndices = list->IdxBuffer.Data;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) {
                if (cmd.UserCallback == ImDrawCallback_ResetRenderState)
                    ResetState(renderer);
                else
                    cmd.UserCallback(list, &cmd);
                continue;
            }
            if (cmd.ElemCount == 0) continue;
            const float x0 = std::max(0.f, (cmd.ClipRect.x - off.x) * scale.x);
            const float y0 = std::max(0.f, (cmd.ClipRect.y - off.y) * scale.y);
            const float x1 = std::min(fbWidth, (cmd.ClipRect.z - off.x) * scale.x);
            const float y1 = std::min(fbHeight, (cmd.ClipRect.w - off.y) * scale.y);
            if (x1 <= x0 || y1 <= y0) continue;
            const SDL_Rect clip{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                                static_cast<int>(y1 - y0)};
            SDL_RenderSetClipRect(renderer, &clip);

            const ImDrawIdx* idx = allIndices + cmd.IdxOffset;
            const auto [lo, hi] = std::minmax_element(idx, idx + cmd.ElemCount);
            const ImDrawIdx first = *lo;
            indices.resize(cmd.ElemCount);
            for (unsigned i = 0; i < cmd.ElemCount; ++i) indices[i] = static_cast<ImDrawIdx>(idx[i] - first);
            const ImDrawVert* v = vertices + cmd.VtxOffset + first;
            const auto* bytes = reinterpret_cast<const char*>(v);
            SDL_RenderGeometryRaw(renderer, static_cast<SDL_Texture*>(cmd.GetTexID()),
                                  reinterpret_cast<const float*>(bytes + offsetof(ImDrawVert, pos)), sizeof(ImDrawVert),
                                  reinterpret_cast<const SDL_Color*>(bytes + offsetof(ImDrawVert, col)), sizeof(ImDrawVert),
                                  reinterpret_cast<const float*>(bytes + offsetof(ImDrawVert, uv)), sizeof(ImDrawVert),
                                  static_cast<int>(*hi - first) + 1, indices.data(), static_cast<int>(cmd.ElemCount),
                                  sizeof(ImDrawIdx));
        }
    }

    SDL_RenderSetViewport(renderer, &oldViewport);
    SDL_RenderSetClipRect(renderer, oldClipOn ? &oldClip : nullptr);
}

}  // namespace desktop
