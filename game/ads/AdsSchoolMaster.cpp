#include "ads/AdsSchoolMaster.h"

#include <nlohmann/json.hpp>

#include "ads/AdsHooks.h"
#include "engine/Engine.h"
#include "engine/anim/ParamAnimator.h"
#include "engine/scene/Node.h"

void AdsSchoolMaster::Deserialize(const nlohmann::json& f) {
    AdsBehaviourBase::Deserialize(f);
    callSound = f.value("callSound", callSound);
    cellPhonePath_ = f.value("cellPhone", "");
}

void AdsSchoolMaster::Awake() {
    AdsBehaviourBase::Awake();
    cellPhone = Child(cellPhonePath_);
}

void AdsSchoolMaster::Init(engine::Node* content) {
    AdsBehaviourBase::Init(content);
    GetRandomIdleStatus();
    SetStatus(randomStatus);
}

void AdsSchoolMaster::AddAniEvent() {
    // At the start of the call clip: he is waiting as soon as the phone rings.
    AddEvent(ani, aniArriveName, "Arrive", 0);
}

void AdsSchoolMaster::ResetPosition() {
    AdsBehaviourBase::ResetPosition();
}

void AdsSchoolMaster::GetRandomIdleStatus() {
    randomStatus = GetEngine().GetRandom().Range(1, 5);
    if (cellPhone) cellPhone->SetActive(randomStatus == kPhoneIdle);
}

void AdsSchoolMaster::PlayIn() {
    AdsHooks::PlaySound(callSound, tran);
    if (cellPhone) cellPhone->SetActive(true);
    SetStatus(kCallStatus);
}

void AdsSchoolMaster::Arrive() {
    // The call clip loops: its event must not fire again on the next pass.
    if (ani)
        if (auto* clip = ani->FindClip(aniArriveName)) clip->events.clear();
    AdsBehaviourBase::Arrive();
}

void AdsSchoolMaster::PlayOut() {
    AddAniEvent();
    GetRandomIdleStatus();
    SetStatus(randomStatus);
    AdsBehaviourBase::PlayOut();
    StartDelay();
}
