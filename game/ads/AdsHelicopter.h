#pragma once
// The helicopter: flies in and lands, waits, takes off. Defined but never scheduled.
#include "ads/AdsBehaviourBase.h"

class AdsHelicopter : public AdsBehaviourBase {
    ENGINE_COMPONENT(AdsHelicopter)
public:
    static constexpr const char* ResPath = "Prefabs/AdsObjs/Helicopters/直升机";
    static constexpr float kFlightHeight = 30.f;

    engine::anim::ParamAnimator* helicoptersFan = nullptr;
    engine::Node* fan = nullptr;
    engine::Node* smalFan = nullptr;
    engine::Node* fanShadow = nullptr;
    engine::Node* smallFanShadow = nullptr;
    std::string comeSound, leaveSound;
    // The looping engine sound now playing; empty when none.
    std::string audio;
    engine::Node* fogParticle = nullptr;

    void AddAniEvent() override;
    void PlayIn() override;
    void Arrive() override;
    void PlayOut() override;
    // Spinning rotor (blurred shadows) when open, still blades otherwise.
    void SetOtherStatus(bool isOpen);
    void StopAudio();

    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;
    void LateUpdate() override;

protected:
    void OnAnimationEvent(const std::string& function) override;
    std::string RestSpotName() const override { return "Helicopter"; }

private:
    engine::Routine Landed();
    engine::Routine TakeOff();
    std::string fanPath_, smalFanPath_, fanShadowPath_, smallFanShadowPath_, fogPath_, rotorPath_;
};
