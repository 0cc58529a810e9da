#include "desktop/ArtCache.h"

#include <SDL_image.h>

#include <algorithm>

#include "engine/scene/Resources.h"
#include "presentation/ArtCatalog.h"

namespace desktop {

ArtCache::ArtCache(SDL_Renderer* renderer, engine::Resources& res, size_t byteBudget)
    : renderer_(renderer), res_(res), budget_(byteBudget) {}

ArtCache::~ArtCache() {
    for (auto& [key, e] : entries_) SDL_DestroyTexture(e.texture);
    if (standIn_) SDL_DestroyTexture(standIn_);
}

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
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    return s;
}

SDL_Texture* ArtCache::Find(const std::string& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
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
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    size_t bytes = static_cast<size_t>(s->w) * s->h * 4;
    SDL_FreeSurface(s);
    if (!t) return StandIn();
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    uses_.push_front(key);
    entries_[key] = {t, bytes, uses_.begin()};
    bytes_ += bytes;
    Evict();
    return t;
}

void ArtCache::Evict() {
    // Keep the newest one whatever its size.
    while (bytes_ > budget_ && uses_.size() > 1) {
        auto it = entries_.find(uses_.back());
        bytes_ -= it->second.bytes;
        SDL_DestroyTexture(it->second.texture);
        entries_.erase(it);
        uses_.pop_back();
    }
}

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
