#pragma once
// Keeps its node's walker from overlapping other walkers. Works with a NavAgent on the same node, which
// feeds it the walker's velocity; disabling the component takes the walker out of avoidance entirely.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine::nav {

class NavAvoidance : public Component {
    ENGINE_COMPONENT(NavAvoidance)
public:
    float radius = 0.3f;
    // Bit flags: this body is on `layer` and avoids bodies whose layer shares a bit with `collidesWith`.
    uint32_t layer = 1;
    uint32_t collidesWith = 0xFFFFFFFFu;
    // How strongly others give way to this body (0..1): equal priorities share the effort, a body of
    // priority 0 meeting one of priority 1 gives way alone.
    float priority = 0.5f;
    // Seconds ahead that collisions are looked for.
    float timeHorizon = 2;
    // Others treat a locked body as a fixed obstacle.
    bool locked = false;

    Vec2 Velocity() const { return velocity_; }

    void Deserialize(const nlohmann::json& fields) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavAgent;
    friend class AvoidanceSystem;
    // What its agent last did; the snapshot reads it as it was when the frame began.
    struct State {
        Vec2 position, velocity;
        bool movable = false;  // the walker is moving under its own control
        uint64_t movedFrame = 0;  // the frame its agent last moved it in
    };
    // Saves the state the frame began with, once a frame, before its agent changes it.
    void Keep(uint64_t frame, Vec2 position) {
        if (keptFrame_ == frame) return;
        keptFrame_ = frame;
        kept_ = {position, velocity_, movable_, movedFrame_};
    }
    Vec2 velocity_;
    bool movable_ = false;
    uint64_t movedFrame_ = 0;
    uint64_t keptFrame_ = UINT64_MAX;
    State kept_;
    float speedLimit_ = 0;     // its agent's top speed
    bool registered_ = false;
    uint32_t phase_ = 0;       // which frames of the solve interval are its own
    uint64_t snapFrame_ = UINT64_MAX;
    int snapIndex_ = -1;
};

}  // namespace engine::nav
