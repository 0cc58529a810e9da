#pragma once
// Flat shapes straight into the SDL renderer: solid convex polygons (far cheaper than textured
// triangles on the software renderer), lines and dashed lines, in colours lit by the hour.
#include <SDL.h>

#include <cstdint>
#include <initializer_list>

#include "presentation/CampusLook.h"

namespace desktop {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    static constexpr Rgba Hex(uint32_t rgb, uint8_t a = 255) {
        return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), a};
    }
    Rgba Shade(float f) const;
    Rgba Lit(const presentation::Light& l) const;
    Rgba WithAlpha(uint8_t alpha) const { return {r, g, b, alpha}; }
};

// "#rrggbb" to a colour; grey when it does not read.
Rgba ParseHex(const char* text);

// A convex polygon of up to 16 corners.
void FillPolygon(SDL_Renderer* r, std::initializer_list<SDL_FPoint> points, Rgba c);
void FillPolygon(SDL_Renderer* r, const SDL_FPoint* points, int n, Rgba c);
void StrokePolygon(SDL_Renderer* r, const SDL_FPoint* points, int n, Rgba c);
// A closed outline in dashes of `dash` pixels with gaps as long.
void DashedPolygon(SDL_Renderer* r, const SDL_FPoint* points, int n, Rgba c, float dash);

}  // namespace desktop
