/*
 * Turns SVG text and painted surfaces into SDL textures and keeps them by key under a byte budget.
 * A request tries Find first; on a miss the surface goes to Adopt, which uploads it, records it
 * and evicts old ones. entries_ and uses_ describe the same textures and must change together,
 * since each entry holds its iterator into the list. The cache owns the textures, and a later
 * request may destroy one, so callers should fetch them again rather than hold on to them.
 */
#include "desktop/ArtCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/Resources.h"
#include "presentation/ArtCatalog.h"

namespace desktop {

ArtCache::ArtCache(SDL_Renderer* renderer, engine::Resources& res, size_t byteBudget)
    : renderer_(renderer), res_(res), budget_(byteBudget) {}

// Textures are destroyed through SDL here, so the renderer has to outlive the cache.
ArtCache::~ArtCache() {
    for (auto& [key, e] : entries_) SDL_DestroyTexture(e.texture);
    if (standIn_) SDL_DestroyTexture(standIn_);
}

// A failed load is stored as an empty optional, so it is tried and reported once. The pointer
// leads into a map node and stays good while other pictures are added.
const std::string* ArtCache::Source(const std::string& picture) {
    auto it = sources_.find(picture);
    if (it == sources_.end()) {
        it = sources_.emplace(picture, res_.TryLoadText(presentation::ArtCatalog::PathOf(picture))).first;
        if (!it->second) presentation::ReportMissingPicture(picture, "no file " + presentation::ArtCatalog::PathOf(picture));
    }
    return it->second ? &*it->second : nullptr;
}

SDL_Surface* ArtCache::Rasterise(const std::string& svg, int w, int h) {
    if (svg.empty() || w <= 0 || h <= 0) return nullptr;
    // The stream reads the string's own memory, so `svg` must stay alive until the load is done.
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    return s;
}

SDL_Texture* ArtCache::Find(const std::string& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    // splice moves the list node without invalidating the iterator kept in the entry.
    uses_.splice(uses_.begin(), uses_, it->second.use);
    return it->second.texture;
}

SDL_Texture* ArtCache::Make(const std::string& key, const std::string& picture, int w, int h,
                            const std::string& svg) {
    w = std::clamp(w, 1, 2048);
    h = std::clamp(h, 1, 2048);
    SDL_Surface* s = Rasterise(svg, w, h);
    if (!s) {
        presentation::ReportMissingPicture(picture, svg.empty() ? "no picture" : "cannot be drawn");
        return StandIn();
    }
    SDL_Texture* t = Adopt(key, s);
    return t ? t : StandIn();
}

SDL_Texture* ArtCache::Adopt(const std::string& key, SDL_Surface* s) {
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    // Counted at four bytes a pixel, and read before the surface is freed.
    size_t bytes = static_cast<size_t>(s->w) * s->h * 4;
    SDL_FreeSurface(s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    uses_.push_front(key);
    // Both ways here come after Find has missed, so no older texture is overwritten.
    entries_[key] = {t, bytes, uses_.begin()};
    bytes_ += bytes;
    Evict();
    return t;
}

void ArtCache::Evict() {
    // Keep the newest one whatever its size.
    while (bytes_ > budget_ && uses_.size() > 1) {
        // The back of the list is the least recently used. A 1024 x 1024 texture counts as 4 MiB,
        // so the default budget holds 24 of them.
        auto it = entries_.find(uses_.back());
        bytes_ -= it->second.bytes;
        SDL_DestroyTexture(it->second.texture);
        entries_.erase(it);
        uses_.pop_back();
    }
}

SDL_Texture* ArtCache::Picture(const std::string& picture, int w, int h) {
    return Get("pic:" + picture + ":" + std::to_string(w) + "x" + std::to_string(h), picture, w, h, [&] {
        const std::string* src = Source(picture);
        return src ? *src : std::string{};
    });
}

void DrawNineSlice(SDL_Renderer* r, ArtCache& art, const std::string& picture, int sourceW, int sourceH,
                   int sourceCorner, SDL_Rect dst, int corner) {
    if (sourceCorner <= 0 || sourceW <= 2 * sourceCorner || sourceH <= 2 * sourceCorner) return;
    corner = std::clamp(corner, 1, std::min(dst.w, dst.h) / 2);
    const float scale = static_cast<float>(corner) / static_cast<float>(sourceCorner);
    // A 100 x 60 picture with corners of 20, drawn with corners of 10, is rasterised at 50 x 30.
    // The extra pixel in the minimum leaves a strip between the corners to stretch.
    const int w = std::max(2 * corner + 1, static_cast<int>(std::lround(sourceW * scale)));
    const int h = std::max(2 * corner + 1, static_cast<int>(std::lround(sourceH * scale)));
    SDL_Texture* t = art.Picture(picture, w, h);
    if (!t) return;
    const int sx[4] = {0, corner, w - corner, w}, sy[4] = {0, corner, h - corner, h};
    const int dx[4] = {dst.x, dst.x + corner, dst.x + dst.w - corner, dst.x + dst.w};
    const int dy[4] = {dst.y, dst.y + corner, dst.y + dst.h - corner, dst.y + dst.h};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            SDL_Rect src{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            SDL_Rect out{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            if (src.w > 0 && src.h > 0 && out.w > 0 && out.h > 0) SDL_RenderCopy(r, t, &src, &out);
        }
}

// Made on first use and held outside entries_, so it is neither counted nor evicted.
SDL_Texture* ArtCache::StandIn() {
    if (standIn_) return standIn_;
    constexpr int n = 8;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            px[y * (s->pitch / 4) + x] = ((x / 2 + y / 2) % 2) ? SDL_MapRGBA(s->format, 255, 0, 200, 255)
                                                                : SDL_MapRGBA(s->format, 90, 90, 90, 255);
    standIn_ = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (standIn_) SDL_SetTextureScaleMode(standIn_, SDL_ScaleModeNearest);
    return standIn_;
}

}  // namespace desktop
