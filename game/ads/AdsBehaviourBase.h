#pragma once
// An advert vehicle: comes in, waits to be tapped, opens the advert popup, leaves when it closes.
// The behaviour sits on the first child of its template; its root is moved and parented here.
#include <string>

#include "ads/AdsBehaviourTypeEnum.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Node;
class BoxCollider;
namespace anim {
class ParamAnimator;
}
}  // namespace engine

std::string_view AdsKindName(AdsBehaviourTypeEnum kind);

class AdsBehaviourBase : public engine::Component {
public:
    static constexpr const char* kStatus = "Status";
    // Where the campus scenes keep the rest spots: "AdsPoints/<RestSpotName()>".
    static constexpr const char* kRestSpots = "AdsPoints";

    engine::Node* go = nullptr;
    engine::Node* tran = nullptr;
    float delayTime = 60;
    AdsBehaviourTypeEnum behaviourType = AdsBehaviourTypeEnum::None;
    engine::anim::ParamAnimator* ani = nullptr;
    std::string aniArriveName;
    std::string levelAniName;
    engine::Vec3 startPos;
    engine::Vec3 startRotation;
    engine::BoxCollider* collider = nullptr;
    engine::Node* arriveParticle = nullptr;

    virtual void ResetPosition();
    virtual void Init(engine::Node* content);
    virtual void AddAniEvent();
    virtual void Arrive();
    virtual void Exit();
    virtual void PlayIn() {}
    virtual void PlayOut();
    virtual void OnSelect();

    // Adds an event calling `functionName` at `eventTime` of the clip (its end when negative).
    // Answers the clip's length, or 0 (logged) when the controller has no such clip.
    float AddEvent(engine::anim::ParamAnimator* animator, const std::string& aniName,
                   const std::string& functionName, float eventTime);
    void StartDelay();
    engine::Routine Delay(float time);
    // The advert popup's page of a kind: Car 2, Helicopter 1, any other 0.
    static int GetAdsBtnIndex(AdsBehaviourTypeEnum kind);

    // Waiting for a tap (the tap area is on).
    bool IsWaiting() const;
    // Where the vehicle is seen now and whether it is on the campus at all (for drawing).
    engine::Vec3 shownPosition;
    bool shown = true;

    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;

protected:
    // A clip event reached the vehicle.
    virtual void OnAnimationEvent(const std::string& function);
    virtual std::string RestSpotName() const = 0;
    void SetStatus(int value);
    // The node at a path below the behaviour's own node, or nullptr (warned) when missing.
    engine::Node* Child(const std::string& path) const;
    std::string aniPath_, colliderPath_, arriveParticlePath_;
};
