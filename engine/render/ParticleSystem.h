#pragma once
// Stand-in for a particle effect: its timing (start delay, duration, lifetime of the last particles)
// and how the desktop draws it, as a burst of simple shapes. It plays in game time, headless too.
//
// In prefab files: {"type": "ParticleSystem", "startDelay": 0, "duration": 0.5, "startLifetime": 0.3,
//                   "shape": "puff", "color": [1, 1, 1, 0.8], "count": 10, "size": 0.5, "speed": 2,
//                   "screen": false}
// Shapes: "puff" (a ring of growing, fading blobs), "coins" (discs rising and fading), "arc" (a ball
// flying an arc along the node's forward), "fly" (pieces flying from the node to its parent: a reward to
// its counter), "glow" (a pulsing disc). A "screen" effect's x and y are viewport coordinates.
#include <string>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class ParticleSystem : public Component {
    ENGINE_COMPONENT(ParticleSystem)
public:
    float startDelay = 0;
    float duration = 1;
    float startLifetime = 0.5f;
    std::string shape = "puff";
    Color color = Color::White();
    int count = 8;
    float size = 0.5f;
    float speed = 2;
    bool screen = false;

    // Starts again from the beginning.
    void Play();
    void Stop() { startedAt_ = -1; }
    // Seconds of game time since Play (negative when stopped).
    double Elapsed() const;
    // From Play until the last particle has faded.
    bool isPlaying() const;
    // 0..1 through the visible part (after the start delay), negative before it, above 1 once faded.
    float Progress() const;

    void Deserialize(const nlohmann::json& fields) override;

private:
    double startedAt_ = -1;
};

}  // namespace engine
