#include "desktop/DrawData.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace desktop {

namespace {

void ResetState(SDL_Renderer* renderer) {
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
}

// How a triangle is handed to SDL. ImGui gives every shape the font atlas's white pixel as its
// texture; SDL's software renderer samples a texture at several times the cost of a flat fill, so
// shapes go untextured: opaque ones without blending, translucent ones blended (only where they are
// large enough for the fill to win over the sampling: the flat blended fill costs more to start).
enum class Way : uint8_t { Skip, Textured, Opaque, Blended };

// Measured on SDL's software renderer, in tenths of a microsecond: the cost of a translucent
// triangle sampled from the white pixel and blended flat, per triangle and per covered pixel.
constexpr float kSampledStart = 1.0f, kSampledPixel = 0.18f;
constexpr float kFlatStart = 3.6f, kFlatPixel = 0.043f;

// Draws `count` indices from `idx` over `vertices`, handing SDL only the vertices they use.
void DrawTriangles(SDL_Renderer* renderer, SDL_Texture* texture, const ImDrawVert* vertices, const ImDrawIdx* idx,
                   int count) {
    static std::vector<ImDrawIdx> indices;  // counted from the first vertex used
    const auto [lo, hi] = std::minmax_element(idx, idx + count);
    const ImDrawIdx first = *lo;
    indices.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) indices[static_cast<size_t>(i)] = static_cast<ImDrawIdx>(idx[i] - first);
    const auto* bytes = reinterpret_cast<const char*>(vertices + first);
    SDL_RenderGeometryRaw(renderer, texture, reinterpret_cast<const float*>(bytes + offsetof(ImDrawVert, pos)),
                          sizeof(ImDrawVert), reinterpret_cast<const SDL_Color*>(bytes + offsetof(ImDrawVert, col)),
                          sizeof(ImDrawVert), reinterpret_cast<const float*>(bytes + offsetof(ImDrawVert, uv)),
                          sizeof(ImDrawVert), static_cast<int>(*hi - first) + 1, indices.data(), count,
                          sizeof(ImDrawIdx));
}

// Consecutive triangles of one command drawn the same way, as one call.
class Batcher {
public:
    Batcher(SDL_Renderer* renderer, SDL_Texture* texture, const ImDrawVert* vertices)
        : renderer_(renderer), texture_(texture), vertices_(vertices) {}

    void Add(const ImDrawIdx* tri, Way way, float area) {
        if (way == Way::Skip) {
            Flush();
            return;
        }
        // Translucent flat shapes join the run in either form; the run takes the cheaper one.
        const bool shape = way == Way::Blended;
        if (count_ > 0 && (tri != run_ + count_ || (shape ? !shapeRun_ : way != way_))) Flush();
        if (count_ == 0) {
            run_ = tri;
            way_ = way;
            shapeRun_ = shape;
            area_ = 0;
        }
        count_ += 3;
        area_ += area;
    }

    void Flush() {
        if (count_ == 0) return;
        const int n = count_ / 3;
        SDL_Texture* texture = texture_;
        if (way_ == Way::Opaque) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            texture = nullptr;
        } else if (shapeRun_ && kFlatStart * n + kFlatPixel * area_ < kSampledStart * n + kSampledPixel * area_) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            texture = nullptr;
        }
        DrawTriangles(renderer_, texture, vertices_, run_, count_);
        count_ = 0;
    }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    const ImDrawVert* vertices_;
    const ImDrawIdx* run_ = nullptr;
    int count_ = 0;
    Way way_ = Way::Textured;
    bool shapeRun_ = false;
    float area_ = 0;
};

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
    SDL_BlendMode oldBlend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer, &oldBlend);
    ResetState(renderer);

    const ImFontAtlas* fonts = ImGui::GetIO().Fonts;
    const void* atlas = fonts->TexID;
    const ImVec2 white = fonts->TexUvWhitePixel;
    // Vertices are in display units; a triangle's size on screen, for the cost of each way.
    const float pixelScale = scale.x * scale.y * rsx * rsy;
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
            // The clip in display units, for leaving out what falls wholly outside it.
            const ImVec2 cmin{x0 / scale.x + off.x, y0 / scale.y + off.y}, cmax{x1 / scale.x + off.x, y1 / scale.y + off.y};

            const ImDrawIdx* idx = allIndices + cmd.IdxOffset;
            const ImDrawVert* base = vertices + cmd.VtxOffset;
            const bool onAtlas = cmd.GetTexID() == atlas;
            Batcher batch(renderer, static_cast<SDL_Texture*>(cmd.GetTexID()), base);
            for (unsigned t = 0; t + 2 < cmd.ElemCount; t += 3) {
                const ImDrawVert &a = base[idx[t]], &b = base[idx[t + 1]], &c = base[idx[t + 2]];
                const float lx = std::min({a.pos.x, b.pos.x, c.pos.x}), hx = std::max({a.pos.x, b.pos.x, c.pos.x});
                const float ly = std::min({a.pos.y, b.pos.y, c.pos.y}), hy = std::max({a.pos.y, b.pos.y, c.pos.y});
                if (hx < cmin.x || lx > cmax.x || hy < cmin.y || ly > cmax.y) {
                    batch.Add(idx + t, Way::Skip, 0);
                    continue;
                }
                const bool plain = onAtlas && a.uv.x == white.x && a.uv.y == white.y && b.uv.x == white.x &&
                                   b.uv.y == white.y && c.uv.x == white.x && c.uv.y == white.y;
                if (!plain) {
                    batch.Add(idx + t, Way::Textured, 0);
                    continue;
                }
                const bool opaque = (a.col & b.col & c.col & IM_COL32_A_MASK) == IM_COL32_A_MASK;
                const float area = std::abs((b.pos.x - a.pos.x) * (c.pos.y - a.pos.y) -
                                            (c.pos.x - a.pos.x) * (b.pos.y - a.pos.y)) * 0.5f * pixelScale;
                batch.Add(idx + t, opaque ? Way::Opaque : Way::Blended, area);
            }
            batch.Flush();
        }
    }

    SDL_SetRenderDrawBlendMode(renderer, oldBlend);
    SDL_RenderSetViewport(renderer, &oldViewport);
    SDL_RenderSetClipRect(renderer, oldClipOn ? &oldClip : nullptr);
}

}  // namespace desktop
