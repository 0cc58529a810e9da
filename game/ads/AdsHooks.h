#pragma once
// The advert features' calls into subsystems that come later (sound, particles). Until a subsystem
// lands its hook does the neutral thing named below; replace the body here when it does.
#include <functional>
#include <string_view>

namespace engine {
class Node;
}

namespace AdsHooks {

// The listener volume (0 mutes the game while an advert plays). Remembered, nothing plays yet.
void SetListenerVolume(float volume);
float ListenerVolume();
// Plays a named sound once at a node (stand-in: logs nothing, plays nothing).
void PlaySound(std::string_view name, engine::Node* at, bool loop = false);
void StopSound(std::string_view name);
// The money particles flying to the top bar; `then` runs when they arrive (at once for now).
void PlayMoneyParticle(const std::function<void()>& then);

}  // namespace AdsHooks

namespace AdsHooks {
// The tutorial's current step (stand-in: the saved guide step).
int GuideStepId();
}  // namespace AdsHooks
