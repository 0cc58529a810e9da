#pragma once
// The coin pile of a campus: each tap pays a coin at once, a tap after a pause pays for the pause
// (half a coin a second waited, at most 200), and after a long burst the pile rests five minutes.
// "now" is the engine clock's. The object has a child "money" (the visible pile).
#include <chrono>
#include <deque>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace Objects {

class TapMoney : public engine::Component {
    ENGINE_COMPONENT(TapMoney)
public:
    static constexpr int kBurstTaps = 200;
    static constexpr float kRestSeconds = 300;
    static constexpr float kTapGap = 0.15f;
    static constexpr float kMaxPay = 200;

    // The coin effect template.
    std::string particlePrefab = "Prefabs/UI/TapCoin";
    std::deque<engine::Node*> _particleGos;
    bool _isCanTap = true;
    int _tapCount = 0;
    std::chrono::system_clock::time_point _preTapTime;

    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;
    void OnTap();
    void AddMoney(engine::Node* particleGo);
    // What a tap pays after `waited` seconds: 1 up to two seconds, then half a coin a second, whole,
    // within 1..200.
    static float Payment(double waited);
    bool Resting() const { return resting_; }

private:
    engine::Routine CutDown(int seenCount);
    engine::Routine CollectParticle(engine::Node* pGo, float delay);
    bool resting_ = false;
};

}  // namespace Objects
