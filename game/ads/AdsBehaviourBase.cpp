/*
 * Carries an advert vehicle through its round: come in, wait for a tap, leave, and come back after
 * a delay. Deserialize only stores node paths, Awake turns them into nodes and components, and
 * Init then places the vehicle and adds events to its clips, so the three must run in that order.
 * From there the clips drive the round: the event on the arrive clip calls Arrive, and the one at
 * the end of the leave clip calls StartDelay, which waits and calls PlayIn. The collider's enabled
 * flag is the waiting state shared by these steps.
 */
#include "ads/AdsBehaviourBase.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/anim/ParamAnimator.h"
#include "engine/core/Log.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Node.h"
#include "foundation/EventManager.h"

using engine::Log;

std::string_view AdsKindName(AdsBehaviourTypeEnum kind) {
    switch (kind) {
        case AdsBehaviourTypeEnum::Car: return "Car";
        case AdsBehaviourTypeEnum::Helicopter: return "Helicopter";
        case AdsBehaviourTypeEnum::Schoolmaster: return "Schoolmaster";
        case AdsBehaviourTypeEnum::DayToNight: return "DayToNight";
        default: return "None";
    }
}

namespace {
// Gives the fallback when the key is absent or is not an array of exactly three; an element that
// is not a number still makes get throw.
engine::Vec3 ReadVec3(const nlohmann::json& f, const char* key, engine::Vec3 fallback) {
    auto it = f.find(key);
    if (it == f.end() || !it->is_array() || it->size() != 3) return fallback;
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}
}  // namespace

// Each default is the field's present value, so a key left out of the template keeps what the
// class set, such as 60 for delayTime.
void AdsBehaviourBase::Deserialize(const nlohmann::json& f) {
    delayTime = f.value("delayTime", delayTime);
    behaviourType = static_cast<AdsBehaviourTypeEnum>(f.value("behaviourType", static_cast<int>(behaviourType)));
    aniArriveName = f.value("aniArriveName", aniArriveName);
    levelAniName = f.value("levelAniName", levelAniName);
    startPos = ReadVec3(f, "startPos", startPos);
    startRotation = ReadVec3(f, "startRotation", startRotation);
    aniPath_ = f.value("ani", "");
    colliderPath_ = f.value("collider", "");
    arriveParticlePath_ = f.value("arriveParticle", "");
}

// An empty path means nothing was configured and gives nullptr without a warning; "." means the
// behaviour's own node.
engine::Node* AdsBehaviourBase::Child(const std::string& path) const {
    if (path.empty()) return nullptr;
    engine::Node* n = path == "." ? GetNode() : GetNode()->Find(path);
    if (!n) Log::Warning("{} 缺少 {}", GetNode()->Name(), path);
    return n;
}

void AdsBehaviourBase::Awake() {
    // For the controller and the collider an empty path falls back to the behaviour's own node,
    // while for the arrive particle it means there is none.
    if (engine::Node* n = aniPath_.empty() ? GetNode() : Child(aniPath_))
        ani = n->GetComponent<engine::anim::ParamAnimator>();
    if (engine::Node* n = colliderPath_.empty() ? GetNode() : Child(colliderPath_))
        collider = n->GetComponent<engine::BoxCollider>();
    arriveParticle = Child(arriveParticlePath_);
    if (ani) {
        // The handler keeps a Ref and tests it before the call, so an event that finds the Ref
        // empty is dropped.
        engine::Ref<AdsBehaviourBase> self(this);
        ani->onEvent = [self](const std::string& fn) {
            if (self) self->OnAnimationEvent(fn);
        };
    }
}

// These names must match the strings AddAniEvent hands to AddEvent; a name not listed here is
// ignored.
void AdsBehaviourBase::OnAnimationEvent(const std::string& function) {
    if (function == "Arrive")
        Arrive();
    else if (function == "StartDelay")
        StartDelay();
}

void AdsBehaviourBase::SetStatus(int value) {
    if (ani) ani->SetInteger(kStatus, value);
}

// Arrive turns the flag on; Init, OnSelect and PlayOut turn it off. A vehicle without a collider
// never counts as waiting.
bool AdsBehaviourBase::IsWaiting() const {
    return collider && collider->enabled();
}

void AdsBehaviourBase::Init(engine::Node* content) {
    // The behaviour sits on a child, so its parent is what gets moved; a behaviour without a
    // parent moves itself.
    tran = GetNode()->Parent() ? GetNode()->Parent() : GetNode();
    go = tran;
    if (collider) collider->SetEnabled(false);
    if (arriveParticle) arriveParticle->SetActive(false);
    if (content) tran->SetParent(content, false);
    tran->SetPosition(startPos);
    tran->SetRotation(engine::Quat::Euler(startRotation));
    shownPosition = startPos;
    // AddEvent appends to the clip, so a second Init would add the same events again.
    AddAniEvent();
}

void AdsBehaviourBase::AddAniEvent() {
    AddEvent(ani, aniArriveName, "Arrive", -1);
    AddEvent(ani, levelAniName, "StartDelay", -1);
}

// For a clip of length 2.5, eventTime -1 puts the event at 2.5 and eventTime 0 puts it at the
// start; both answer 2.5. A null animator is logged and answered with 0, like a missing clip.
float AdsBehaviourBase::AddEvent(engine::anim::ParamAnimator* animator, const std::string& aniName,
                                 const std::string& functionName, float eventTime) {
    if (animator)
        if (auto* clip = animator->FindClip(aniName)) {
            clip->events.push_back({functionName, eventTime < 0 ? clip->length : eventTime});
            return clip->length;
        }
    Log::Info("没找到{}动画", aniName);
    return 0;
}

void AdsBehaviourBase::ResetPosition() {
    if (!tran) return;
    engine::Node* spot = GetEngine().FindNode(std::string(kRestSpots) + "/" + RestSpotName());
    if (!spot) {
        Log::Warning("没有广告载具停靠点 {}/{}, 载具留在原处", kRestSpots, RestSpotName());
        return;
    }
    // startPos has to follow the spot, because the car and the helicopter work out shownPosition
    // from it in LateUpdate.
    startPos = spot->Position();
    tran->SetPosition(startPos);
    tran->SetRotation(spot->Rotation());
    shownPosition = startPos;
}

void AdsBehaviourBase::Arrive() {
    EventManager::Get().OnAdsArrive.BroadCastEvent(behaviourType);
    if (collider) collider->SetEnabled(true);
    if (arriveParticle) arriveParticle->SetActive(true);
    Log::Info("{}Arrive", AdsKindName(behaviourType));
}

void AdsBehaviourBase::Exit() {
    Log::Info("Exit");
}

void AdsBehaviourBase::PlayOut() {
    if (collider) collider->SetEnabled(false);
    if (arriveParticle) arriveParticle->SetActive(false);
}

void AdsBehaviourBase::OnSelect() {
    // Turned off before the popup is asked for, so IsWaiting is already false while the popup is
    // open.
    if (collider) collider->SetEnabled(false);
    EventManager::Get().OnShowADUI.BroadCastEvent(GetAdsBtnIndex(behaviourType));
}

void AdsBehaviourBase::StartDelay() {
    StartCoroutine(Delay(delayTime));
}

// Runs one wait and one PlayIn, then ends; the next round needs a new StartDelay.
engine::Routine AdsBehaviourBase::Delay(float time) {
    co_await engine::WaitForSeconds{time};
    Log::Info("{}出发", AdsKindName(behaviourType));
    PlayIn();
}

// The page is not the enum's value: Helicopter is 2 in the enum but opens page 1, and Schoolmaster
// is 3 but falls to page 0. CheckPopup in AdsContentCheck.cpp expects the same order.
int AdsBehaviourBase::GetAdsBtnIndex(AdsBehaviourTypeEnum kind) {
    switch (kind) {
        case AdsBehaviourTypeEnum::Car: return 2;
        case AdsBehaviourTypeEnum::Helicopter: return 1;
        default: return 0;
    }
}
