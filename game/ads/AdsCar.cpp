/*
 * Sends the car in with Status 1 and off with Status 2, switching its particle on for each drive,
 * and works out from the playing clip's progress where the car is seen, while tran stays at the
 * rest spot.
 */
#include "ads/AdsCar.h"

#include <nlohmann/json.hpp>

#include "ads/AdsHooks.h"
#include "engine/anim/ParamAnimator.h"
#include "engine/scene/Node.h"

void AdsCar::Deserialize(const nlohmann::json& f) {
    AdsBehaviourBase::Deserialize(f);
    comeSound = f.value("comeSound", comeSound);
    leaveSound = f.value("leaveSound", leaveSound);
    particlePath_ = f.value("particle", "");
    bonePath_ = f.value("bone", "");
}

void AdsCar::Awake() {
    AdsBehaviourBase::Awake();
    particle = Child(particlePath_);
    bone = Child(bonePath_);
    shown = false;  // away until its first drive in
}

void AdsCar::ResetPosition() {
    AdsBehaviourBase::ResetPosition();
}

void AdsCar::PlayIn() {
    if (particle) particle->SetActive(true);
    SetStatus(1);
    AdsHooks::PlaySound(comeSound, bone);
}

void AdsCar::Arrive() {
    AdsBehaviourBase::Arrive();
    if (particle) particle->SetActive(false);
}

void AdsCar::PlayOut() {
    SetStatus(2);
    if (particle) particle->SetActive(true);
    AdsHooks::PlaySound(leaveSound, bone);
    AdsBehaviourBase::PlayOut();
}

// At progress 0.25 with a drive of 40, the arriving car is seen 30 behind startPos and the leaving
// car 10 past it. Progress 1 puts the arriving car on startPos and hides the leaving one; during
// another clip it is hidden too.
void AdsCar::LateUpdate() {
    if (!ani || !tran) return;
    const engine::Vec3 heading = tran->Forward() * kDriveDistance;
    const float p = ani->Progress();
    if (ani->Playing() == aniArriveName) {
        shown = true;
        shownPosition = startPos - heading * (1 - p);
    } else if (ani->Playing() == levelAniName) {
        shown = p < 1;
        shownPosition = startPos + heading * p;
    } else {
        shown = false;
    }
}
