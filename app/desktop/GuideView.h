#pragma once
// The tutorial's overlay in the window: the mask that dims all but a hole round the target, the
// principal, the dialogue box with its typed line and continue marker, and the pointing hand.
#include <SDL.h>
#include <imgui.h>

#include <memory>

namespace engine {
class Engine;
}

namespace desktop {

class ArtCache;

// While a guide runs its overlay takes every pointer event: a click (press and release close
// together) is the guide's tap; drags, wheel and pinches do nothing, so the hand stays on its target.
class GuideTouch {
public:
    // True when the event belonged to the overlay. `scale`: window pixels per overlay unit.
    bool Handle(const SDL_Event& ev, float scale);

private:
    bool pressed_ = false;
    ImVec2 start_{0, 0};
};

class GuideView {
public:
    GuideView(engine::Engine& engine, SDL_Renderer* renderer);
    ~GuideView();
    // `scale`: window pixels per overlay unit.
    void Draw(ImDrawList* list, ImVec2 size, float scale);

private:
    engine::Engine& engine_;
    std::unique_ptr<ArtCache> art_;
};

}  // namespace desktop
