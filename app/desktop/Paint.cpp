/*
 * Colour arithmetic and flat polygon drawing on an SDL renderer. Each drawing function sets the
 * blend mode it needs and does not restore it, so callers cannot count on the renderer's earlier
 * state. Opaque colours switch blending off, which spares the software renderer from reading the
 * target.
 */
#include "desktop/Paint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace desktop {

Rgba Rgba::Shade(float f) const {
    // Clamped before narrowing: 200 at 1.5 gives 300 and becomes 255 instead of wrapping round.
    // Alpha stays as it is.
    auto ch = [&](uint8_t v) { return static_cast<uint8_t>(std::clamp(static_cast<int>(v * f), 0, 255)); };
    return {ch(r), ch(g), ch(b), a};
}

Rgba Rgba::Lit(const presentation::Light& l) const {
    auto ch = [](uint8_t v, float f) { return static_cast<uint8_t>(std::clamp(static_cast<int>(v * f), 0, 255)); };
    return {ch(r, l.r), ch(g, l.g), ch(b, l.b), a};
}

Rgba ParseHex(const char* text) {
    // Short forms such as "#fff" also give the grey.
    if (!text || text[0] != '#' || std::strlen(text) != 7) return Rgba::Hex(0x888888);
    char* end = nullptr;
    unsigned long v = std::strtoul(text + 1, &end, 16);
    // Parsing stops at the first character that is not a hex digit, so anything left over means a
    // bad colour.
    if (!end || *end) return Rgba::Hex(0x888888);
    return Rgba::Hex(static_cast<uint32_t>(v));
}

void FillPolygon(SDL_Renderer* r, const SDL_FPoint* p, int n, Rgba c) {
    // The limit matches the fixed arrays below; other counts draw nothing.
    if (n < 3 || n > 16) return;
    SDL_Vertex v[16];
    int idx[3 * 14];
    SDL_Color col{c.r, c.g, c.b, c.a};
    for (int i = 0; i < n; ++i) v[i] = {p[i], col, {0, 0}};
    SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // A fan from corner 0, which is right only for convex shapes. Five corners give (0,1,2),
    // (0,2,3) and (0,3,4).
    for (int i = 1; i + 1 < n; ++i) {
        idx[3 * (i - 1)] = 0;
        idx[3 * (i - 1) + 1] = i;
        idx[3 * (i - 1) + 2] = i + 1;
    }
    SDL_RenderGeometry(r, nullptr, v, n, idx, 3 * (n - 2));
}

void FillPolygon(SDL_Renderer* r, std::initializer_list<SDL_FPoint> points, Rgba c) {
    FillPolygon(r, points.begin(), static_cast<int>(points.size()), c);
}

void StrokePolygon(SDL_Renderer* r, const SDL_FPoint* p, int n, Rgba c) {
    if (n < 2) return;
    SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    // One slot more than the corner limit, for the first point repeated at the end.
    SDL_FPoint closed[17];
    n = std::min(n, 16);
    std::copy(p, p + n, closed);
    closed[n] = p[0];
    SDL_RenderDrawLinesF(r, closed, n + 1);
}

void DashedPolygon(SDL_Renderer* r, const SDL_FPoint* p, int n, Rgba c, float dash) {
    SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    // The loop below advances by twice this length, so zero would never end.
    dash = std::max(dash, 2.f);
    for (int i = 0; i < n; ++i) {
        SDL_FPoint a = p[i], b = p[(i + 1) % n];
        float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
        if (len < 1) continue;
        dx /= len;
        dy /= len;
        // An edge of 25 with dashes of 10 gets 0 to 10 and 20 to 25. The pattern starts afresh at
        // each corner.
        for (float s = 0; s < len; s += 2 * dash) {
            float e = std::min(s + dash, len);
            // Two pixels thick: the line and its neighbour below.
            for (float off : {0.f, 1.f})
                SDL_RenderDrawLineF(r, a.x + dx * s, a.y + dy * s + off, a.x + dx * e, a.y + dy * e + off);
        }
    }
}

}  // namespace desktop
