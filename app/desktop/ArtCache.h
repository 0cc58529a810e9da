#pragma once
// Our SVG pictures as textures: each one rasterised by SDL_image at the pixel size it is drawn at and
// kept under a byte budget (the least recently used go first), so a frame only blits. A picture that
// is missing or cannot be read gives the stand-in (a magenta and grey check) and is logged once.
#include <SDL.h>

#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

namespace engine {
class Resources;
}

namespace desktop {

class ArtCache {
public:
    ArtCache(SDL_Renderer* renderer, engine::Resources& res, size_t byteBudget = 96u << 20);
    ~ArtCache();
    ArtCache(const ArtCache&) = delete;
    ArtCache& operator=(const ArtCache&) = delete;

    // The text of a picture ("items/bed"), read once; nothing when the file is missing.
    const std::string* Source(const std::string& picture);
    // A texture for `key` at w x h pixels, made by `compose` (SVG text) the first time; the stand-in
    // when the text is empty or does not rasterise (reported under `picture`).
    template <class Compose>
    SDL_Texture* Get(const std::string& key, const std::string& picture, int w, int h, Compose&& compose) {
        if (auto* t = Find(key)) return t;
        return Make(key, picture, w, h, compose());
    }
    // A texture for `key` painted by `paint` (an SDL_Surface* it hands over) the first time.
    template <class Paint>
    SDL_Texture* GetPainted(const std::string& key, Paint&& paint) {
        if (auto* t = Find(key)) return t;
        return Adopt(key, paint());
    }
    // A picture as it is drawn (an icon, a button frame) at w x h pixels.
    SDL_Texture* Picture(const std::string& picture, int w, int h);
    SDL_Texture* StandIn();
    size_t Bytes() const { return bytes_; }
    size_t Count() const { return entries_.size(); }

    // Rasterises SVG text at w x h; null on failure.
    static SDL_Surface* Rasterise(const std::string& svg, int w, int h);

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        size_t bytes = 0;
        std::list<std::string>::iterator use;
    };
    SDL_Texture* Find(const std::string& key);
    SDL_Texture* Make(const std::string& key, const std::string& picture, int w, int h, const std::string& svg);
    // Keeps a texture made from `s` (freed here) under `key`; null when there is none.
    SDL_Texture* Adopt(const std::string& key, SDL_Surface* s);
    void Evict();

    SDL_Renderer* renderer_;
    engine::Resources& res_;
    size_t budget_, bytes_ = 0;
    std::unordered_map<std::string, Entry> entries_;
    std::list<std::string> uses_;  // most recent first
    std::map<std::string, std::optional<std::string>> sources_;
    SDL_Texture* standIn_ = nullptr;
};

// A button frame drawn nine-slice into `dst`: the picture (drawn for corners of `sourceCorner` units
// in its own size) is rasterised so that its corners are `corner` pixels, the corners are copied as
// they are and the edges and the middle stretch.
void DrawNineSlice(SDL_Renderer* r, ArtCache& art, const std::string& picture, int sourceW, int sourceH,
                   int sourceCorner, SDL_Rect dst, int corner);

}  // namespace desktop
