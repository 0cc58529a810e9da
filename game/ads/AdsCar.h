#pragma once
// The car: drives in to the gate, waits, drives off, and comes back after its delay.
#include "ads/AdsBehaviourBase.h"

class AdsCar : public AdsBehaviourBase {
    ENGINE_COMPONENT(AdsCar)
public:
    static constexpr const char* ResPath = "Prefabs/AdsObjs/Cars/VCAR1";
    // How far off the campus the car starts and ends its drive, along its heading.
    static constexpr float kDriveDistance = 40.f;

    engine::Node* particle = nullptr;
    engine::Node* bone = nullptr;
    std::string comeSound, leaveSound;

    void ResetPosition() override;
    void PlayIn() override;
    void Arrive() override;
    void PlayOut() override;

    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;
    void LateUpdate() override;

protected:
    std::string RestSpotName() const override { return "Car"; }

private:
    std::string particlePath_, bonePath_;
};
