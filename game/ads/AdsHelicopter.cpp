/*
 * Flies the helicopter in, lands it and takes it off again, keeping rotor, fog and engine sound in
 * step with the flight. PlayIn starts the approach; the arrive clip's event calls Arrive, whose
 * Landed coroutine opens the vehicle for tapping a second later. PlayOut starts the departure and
 * leaves the rotor change to the TakeOff coroutine. The name in audio is shared by these steps, so
 * that whichever comes next can stop the sound the last one began.
 */
#include "ads/AdsHelicopter.h"

#include <nlohmann/json.hpp>

#include "ads/AdsHooks.h"
#include "engine/anim/ParamAnimator.h"
#include "engine/scene/Node.h"

void AdsHelicopter::Deserialize(const nlohmann::json& f) {
    AdsBehaviourBase::Deserialize(f);
    comeSound = f.value("comeSound", comeSound);
    leaveSound = f.value("leaveSound", leaveSound);
    fanPath_ = f.value("fan", "");
    smalFanPath_ = f.value("smalFan", "");
    fanShadowPath_ = f.value("fanShadow", "");
    smallFanShadowPath_ = f.value("smallFanShadow", "");
    fogPath_ = f.value("fogParticle", "");
    rotorPath_ = f.value("helicoptersFan", "");
}

void AdsHelicopter::Awake() {
    AdsBehaviourBase::Awake();
    fan = Child(fanPath_);
    smalFan = Child(smalFanPath_);
    fanShadow = Child(fanShadowPath_);
    smallFanShadow = Child(smallFanShadowPath_);
    fogParticle = Child(fogPath_);
    if (engine::Node* rotor = Child(rotorPath_)) helicoptersFan = rotor->GetComponent<engine::anim::ParamAnimator>();
    shown = false;
}

// Names other than StopAudio must go on to the base, or Arrive and StartDelay would be lost.
void AdsHelicopter::OnAnimationEvent(const std::string& function) {
    if (function == "StopAudio")
        StopAudio();
    else
        AdsBehaviourBase::OnAnimationEvent(function);
}

void AdsHelicopter::AddAniEvent() {
    // Added ahead of the base's StartDelay, which sits at the same clip end, so stopping the sound
    // comes first in the event list.
    AddEvent(ani, levelAniName, "StopAudio", -1);
    if (fogParticle) fogParticle->SetActive(false);
    AdsBehaviourBase::AddAniEvent();
}

void AdsHelicopter::SetOtherStatus(bool isOpen) {
    if (fanShadow) fanShadow->SetActive(isOpen);
    if (smallFanShadow) smallFanShadow->SetActive(isOpen);
    if (fan) fan->SetActive(!isOpen);
    if (smalFan) smalFan->SetActive(!isOpen);
}

void AdsHelicopter::StopAudio() {
    if (audio.empty()) return;
    AdsHooks::StopSound(audio);
    // Clearing the name makes a repeated call do nothing, which matters because several steps of
    // the flight call this.
    audio.clear();
}

void AdsHelicopter::PlayIn() {
    SetOtherStatus(true);
    SetStatus(1);
    if (helicoptersFan) helicoptersFan->SetInteger(kStatus, 1);
    // Must come before audio is overwritten below; otherwise the name of a sound still looping
    // would be lost and it could not be stopped.
    StopAudio();
    if (fogParticle) fogParticle->SetActive(false);
    AdsHooks::PlaySound(comeSound, tran, true);
    audio = comeSound;
}

// The base's Arrive is held back until Landed, so the tap area and the arrival broadcast come one
// second after the clip's event.
void AdsHelicopter::Arrive() {
    if (helicoptersFan) helicoptersFan->SetInteger(kStatus, 1);
    SetOtherStatus(false);
    if (fogParticle) fogParticle->SetActive(true);
    StartCoroutine(Landed());
}

engine::Routine AdsHelicopter::Landed() {
    co_await engine::WaitForSeconds{1.f};
    StopAudio();
    if (fogParticle) fogParticle->SetActive(false);
    AdsBehaviourBase::Arrive();
}

void AdsHelicopter::PlayOut() {
    if (fogParticle) fogParticle->SetActive(true);
    if (helicoptersFan) helicoptersFan->SetInteger(kStatus, 2);
    SetStatus(2);
    StopAudio();
    AdsHooks::PlaySound(leaveSound, tran, true);
    audio = leaveSound;
    AdsBehaviourBase::PlayOut();
    SetOtherStatus(false);
    StartCoroutine(TakeOff());
}

// Counted from PlayOut, the fog goes after 1 s and the blades give way to the blurred shadows
// after 1.3 s.
engine::Routine AdsHelicopter::TakeOff() {
    co_await engine::WaitForSeconds{1.f};
    if (fogParticle) fogParticle->SetActive(false);
    co_await engine::WaitForSeconds{0.3f};
    SetOtherStatus(true);
}

// With a flight height of 30 and progress 0.25, the helicopter is seen 22.5 above startPos when
// arriving and 7.5 above it when leaving.
void AdsHelicopter::LateUpdate() {
    if (!ani) return;
    const float p = ani->Progress();
    const engine::Vec3 up{0, kFlightHeight, 0};
    if (ani->Playing() == aniArriveName) {
        shown = true;
        shownPosition = startPos + up * (1 - p);
    } else if (ani->Playing() == levelAniName) {
        shown = p < 1;
        shownPosition = startPos + up * p;
    } else {
        shown = false;
    }
}
