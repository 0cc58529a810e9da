#pragma once
// The school master: stands by the office in an idle pose; now and then takes a phone call, waits to
// be tapped, and goes back to an idle pose when the popup closes.
#include "ads/AdsBehaviourBase.h"

class AdsSchoolMaster : public AdsBehaviourBase {
    ENGINE_COMPONENT(AdsSchoolMaster)
public:
    static constexpr const char* ResPath = "Prefabs/AdsObjs/SchoolMasters/XiaoZhang";
    static constexpr int kCallStatus = 5;
    static constexpr int kPhoneIdle = 4;

    std::string callSound;
    engine::Node* cellPhone = nullptr;
    int randomStatus = 1;  // the idle pose, 1 to 4

    void Init(engine::Node* content) override;
    void AddAniEvent() override;
    void ResetPosition() override;
    void PlayIn() override;
    void Arrive() override;
    void PlayOut() override;
    // A new idle pose; the phone shows in pose 4 only.
    void GetRandomIdleStatus();

    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;

protected:
    std::string RestSpotName() const override { return "SchoolMaster"; }

private:
    std::string cellPhonePath_;
};
