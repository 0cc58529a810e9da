/*
 * Holds the listener volume, 1 until it is set, and reads the saved guide step, while the sound
 * calls have no effect.
 */
#include "ads/AdsHooks.h"

#include "foundation/Game.h"

namespace AdsHooks {

namespace {
struct Volume {
    float value = 1;
};
}  // namespace

void SetListenerVolume(float volume) { GameStatic<Volume>().value = volume; }
float ListenerVolume() { return GameStatic<Volume>().value; }
void PlaySound(std::string_view, engine::Node*, bool) {}
void StopSound(std::string_view) {}
// The callback runs before this returns; an empty one is skipped, since calling it would throw.
void PlayMoneyParticle(const std::function<void()>& then) {
    if (then) then();
}

}  // namespace AdsHooks

#include "state/GameDataManager.h"

namespace AdsHooks {
int GuideStepId() {
    return Ondo::Data::GameDataManager::instance().GetData().guideStepId;
}
}  // namespace AdsHooks
