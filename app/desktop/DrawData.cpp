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

bool IsWhite(const ImDrawVert& v, ImVec2 white) { return v.uv.x == white.x && v.uv.y == white.y; }

// Two triangles from `idx` that ImGui wrote for a flat rectangle of one colour (corners a, b, c, d
// clockwise from the top left, as 0 1 2, 0 2 3); its corners in display units.
bool FlatRect(const ImDrawVert* v, const ImDrawIdx* idx, ImVec2 white, ImVec2& min, ImVec2& max, ImU32& col) {
    if (idx[0] != idx[3] || idx[2] != idx[4]) return false;
    const ImDrawVert &a = v[idx[0]], &b = v[idx[1]], &c = v[idx[2]], &d = v[idx[5]];
    if (a.pos.y != b.pos.y || b.pos.x != c.pos.x || c.pos.y != d.pos.y || d.pos.x != a.pos.x) return false;
    if (a.col != b.col || a.col != c.col || a.col != d.col) return false;
    if (!IsWhite(a, white) || !IsWhite(b, white) || !IsWhite(c, white) || !IsWhite(d, white)) return false;
    min = {std::min(a.pos.x, c.pos.x), std::min(a.pos.y, c.pos.y)};
    max = {std::max(a.pos.x, c.pos.x), std::max(a.pos.y, c.pos.y)};
    col = a.col;
    return true;
}

// Two triangles from `idx` that ImGui wrote for a picture (AddImage: corners a, b, c, d clockwise from
// the top left with their texture corners, in one colour) that shows its whole texture one to one:
// drawn as a plain copy where SDL would first work the rectangle out of the triangles for each one.
// `dst` is where SDL places a copy, its corner truncated to the pixel.
bool OneToOne(SDL_Texture* texture, const ImDrawVert* v, const ImDrawIdx* idx, ImVec2 off, SDL_Rect& dst, ImU32& col) {
    if (idx[0] != idx[3] || idx[2] != idx[4]) return false;
    const ImDrawVert &a = v[idx[0]], &b = v[idx[1]], &c = v[idx[2]], &d = v[idx[5]];
    if (a.pos.y != b.pos.y || b.pos.x != c.pos.x || c.pos.y != d.pos.y || d.pos.x != a.pos.x) return false;
    if (a.uv.y != b.uv.y || b.uv.x != c.uv.x || c.uv.y != d.uv.y || d.uv.x != a.uv.x) return false;
    if (a.col != b.col || a.col != c.col || a.col != d.col) return false;
    // The whole texture only: the pieces of a nine-slice frame stay with SDL, which places them all
    // alike (their corners here and their edges there would not meet).
    if (a.uv.x != 0 || a.uv.y != 0 || c.uv.x != 1 || c.uv.y != 1 || c.pos.x <= a.pos.x || c.pos.y <= a.pos.y) return false;
    int tw = 0, th = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0) return false;
    if (std::abs((c.pos.x - a.pos.x) - tw) > 0.01f || std::abs((c.pos.y - a.pos.y) - th) > 0.01f) return false;
    dst = {static_cast<int>(a.pos.x - off.x), static_cast<int>(a.pos.y - off.y), tw, th};
    col = a.col;
    return true;
}

// A texture copied into `dst` in a vertex colour, as SDL tints a picture drawn from triangles.
void CopyTinted(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& dst, ImU32 col) {
    Uint8 r = 255, g = 255, bl = 255, al = 255;
    SDL_GetTextureColorMod(texture, &r, &g, &bl);
    SDL_GetTextureAlphaMod(texture, &al);
    SDL_SetTextureColorMod(texture, static_cast<Uint8>(col >> IM_COL32_R_SHIFT), static_cast<Uint8>(col >> IM_COL32_G_SHIFT),
                           static_cast<Uint8>(col >> IM_COL32_B_SHIFT));
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(col >> IM_COL32_A_SHIFT));
    SDL_RenderCopy(renderer, texture, nullptr, &dst);
    SDL_SetTextureColorMod(texture, r, g, bl);
    SDL_SetTextureAlphaMod(texture, al);
}

// An opaque flat rectangle drawn late (a popup's panel): whatever lies wholly under it and is drawn
// before it is left out, and a translucent rectangle before it (the shade behind a popup) is filled
// only around it. `min`, `max` in whole pixels; `after` counts the triangles drawn before it.
struct Cover {
    ImVec2 min, max;
    long after = 0;
};
constexpr float kCoverSide = 128;  // smaller ones hide too little to be worth the checks
constexpr size_t kMaxCovers = 4;

// The covers of a frame, the largest first.
void FindCovers(const ImDrawData* data, const void* atlas, ImVec2 white, std::vector<Cover>& out) {
    out.clear();
    long seq = 0;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) continue;
            if (cmd.GetTexID() == atlas) {
                const ImDrawIdx* idx = list->IdxBuffer.Data + cmd.IdxOffset;
                const ImDrawVert* v = list->VtxBuffer.Data + cmd.VtxOffset;
                ImVec2 a, b;
                ImU32 col = 0;
                for (unsigned t = 0; t + 6 <= cmd.ElemCount; t += 3) {
                    if (!FlatRect(v, idx + t, white, a, b, col) || (col & IM_COL32_A_MASK) != IM_COL32_A_MASK) continue;
                    a = {std::ceil(std::max(a.x, cmd.ClipRect.x)), std::ceil(std::max(a.y, cmd.ClipRect.y))};
                    b = {std::floor(std::min(b.x, cmd.ClipRect.z)), std::floor(std::min(b.y, cmd.ClipRect.w))};
                    if (b.x - a.x < kCoverSide || b.y - a.y < kCoverSide) continue;
                    out.push_back({a, b, seq + t / 3});
                }
            }
            seq += cmd.ElemCount / 3;
        }
    }
    auto area = [](const Cover& c) { return (c.max.x - c.min.x) * (c.max.y - c.min.y); };
    std::sort(out.begin(), out.end(), [&](const Cover& x, const Cover& y) { return area(x) > area(y); });
    if (out.size() > kMaxCovers) out.resize(kMaxCovers);
}

// Covers are found in display units; they are only trusted where those are whole pixels.
bool InPixels(const ImDrawData* data, float rendererScale) {
    return data->FramebufferScale.x * data->FramebufferScale.y * rendererScale == 1 &&
           data->DisplayPos.x == std::floor(data->DisplayPos.x) && data->DisplayPos.y == std::floor(data->DisplayPos.y);
}

// The rectangle [a, b] (display units on whole pixels) filled flat, blended unless it is opaque.
void FillRect(SDL_Renderer* renderer, ImVec2 a, ImVec2 b, ImU32 col, ImVec2 off) {
    if (b.x <= a.x || b.y <= a.y) return;
    const auto alpha = static_cast<Uint8>(col >> IM_COL32_A_SHIFT);
    SDL_SetRenderDrawBlendMode(renderer, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(col >> IM_COL32_R_SHIFT), static_cast<Uint8>(col >> IM_COL32_G_SHIFT),
                           static_cast<Uint8>(col >> IM_COL32_B_SHIFT), alpha);
    const SDL_Rect r{static_cast<int>(a.x - off.x), static_cast<int>(a.y - off.y), static_cast<int>(b.x - a.x),
                     static_cast<int>(b.y - a.y)};
    SDL_RenderFillRect(renderer, &r);
}

// The part of the rectangle [a, b] outside `c`, as up to four flat fills.
void FillAround(SDL_Renderer* renderer, ImVec2 a, ImVec2 b, const Cover& c, ImU32 col, ImVec2 off) {
    auto fill = [&](float x0, float y0, float x1, float y1) { FillRect(renderer, {x0, y0}, {x1, y1}, col, off); };
    const float top = std::clamp(c.min.y, a.y, b.y), bottom = std::clamp(c.max.y, a.y, b.y);
    fill(a.x, a.y, b.x, top);
    fill(a.x, bottom, b.x, b.y);
    fill(a.x, top, std::clamp(c.min.x, a.x, b.x), bottom);
    fill(std::clamp(c.max.x, a.x, b.x), top, b.x, bottom);
}

}  // namespace

std::vector<SDL_Rect> OpaqueCovers(SDL_Renderer* renderer, ImDrawData* drawData) {
    std::vector<SDL_Rect> out;
    float rsx = 1, rsy = 1;
    if (renderer) SDL_RenderGetScale(renderer, &rsx, &rsy);
    if (!drawData || !InPixels(drawData, rsx * rsy)) return out;
    const ImFontAtlas* fonts = ImGui::GetIO().Fonts;
    std::vector<Cover> covers;
    FindCovers(drawData, fonts->TexID, fonts->TexUvWhitePixel, covers);
    const ImVec2 off = drawData->DisplayPos;
    for (const Cover& c : covers)
        out.push_back({static_cast<int>(c.min.x - off.x), static_cast<int>(c.min.y - off.y),
                       static_cast<int>(c.max.x - c.min.x), static_cast<int>(c.max.y - c.min.y)});
    return out;
}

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
    static std::vector<Cover> covers;
    if (InPixels(drawData, rsx * rsy))
        FindCovers(drawData, atlas, white, covers);
    else
        covers.clear();
    long seq = 0;  // triangles drawn so far
    auto hidden = [&](float lx, float ly, float hx, float hy, long at) {
        for (const Cover& c : covers)
            if (at < c.after && lx >= c.min.x && ly >= c.min.y && hx <= c.max.x && hy <= c.max.y) return true;
        return false;
    };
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
            const long first = seq;
            seq += cmd.ElemCount / 3;
            for (unsigned t = 0; t + 2 < cmd.ElemCount; t += 3) {
                const long at = first + t / 3;
                const ImDrawVert &a = base[idx[t]], &b = base[idx[t + 1]], &c = base[idx[t + 2]];
                const float lx = std::min({a.pos.x, b.pos.x, c.pos.x}), hx = std::max({a.pos.x, b.pos.x, c.pos.x});
                const float ly = std::min({a.pos.y, b.pos.y, c.pos.y}), hy = std::max({a.pos.y, b.pos.y, c.pos.y});
                if (hx < cmin.x || lx > cmax.x || hy < cmin.y || ly > cmax.y || hidden(lx, ly, hx, hy, at)) {
                    batch.Add(idx + t, Way::Skip, 0);
                    continue;
                }
                // A flat rectangle on whole pixels goes to SDL's rectangle fill (SDL's software renderer
                // fills two untextured triangles pixel by pixel, several times slower); a translucent one
                // partly under a cover drawn after it is filled around the cover.
                ImVec2 ra, rb;
                ImU32 col = 0;
                if (onAtlas && pixelScale == 1 && t + 6 <= cmd.ElemCount && FlatRect(base, idx + t, white, ra, rb, col) &&
                    ra.x == std::floor(ra.x) && ra.y == std::floor(ra.y) && rb.x == std::floor(rb.x) &&
                    rb.y == std::floor(rb.y)) {
                    const bool solid = (col & IM_COL32_A_MASK) == IM_COL32_A_MASK;
                    const auto under = solid ? covers.end() : std::find_if(covers.begin(), covers.end(), [&](const Cover& cv) {
                        return at < cv.after && cv.min.x < rb.x && ra.x < cv.max.x && cv.min.y < rb.y && ra.y < cv.max.y;
                    });
                    if (solid || under != covers.end()) {
                        batch.Flush();
                        if (solid)
                            FillRect(renderer, ra, rb, col, off);
                        else
                            FillAround(renderer, ra, rb, *under, col, off);
                        batch.Add(idx + t, Way::Skip, 0);
                        t += 3;
                        continue;
                    }
                }
                SDL_Rect dst{};
                if (!onAtlas && pixelScale == 1 && t + 6 <= cmd.ElemCount &&
                    OneToOne(static_cast<SDL_Texture*>(cmd.GetTexID()), base, idx + t, off, dst, col)) {
                    batch.Flush();
                    CopyTinted(renderer, static_cast<SDL_Texture*>(cmd.GetTexID()), dst, col);
                    batch.Add(idx + t, Way::Skip, 0);
                    t += 3;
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
