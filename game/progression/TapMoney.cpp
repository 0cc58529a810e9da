/*
 * Turns taps on a coin pile into money, with a coin effect for each accepted tap. OnTap closes the
 * gate _isCanTap, and the CutDown coroutine opens it again after the short gap or the long rest.
 * Effects come from the pool _particleGos or are created, are played by AddMoney, and go back to
 * the pool in CollectParticle when their time is up.
 */
#include "progression/TapMoney.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "foundation/EventManager.h"
#include "state/GameDataManager.h"
#include "ui/ObjUIParameter.h"

namespace Objects {

void TapMoney::Deserialize(const nlohmann::json& fields) {
    particlePrefab = fields.value("particlePrefab", particlePrefab);
}

void TapMoney::Awake() {
    _preTapTime = GetEngine().GetClock().Now();
}

// Example: 2.5 seconds give 1.25, cut to 1; 5 seconds give 2.5, cut to 2; 400 seconds or more give
// 200.
float TapMoney::Payment(double waited) {
    if (!(waited > 2)) return 1;
    return static_cast<float>(std::trunc(std::clamp(waited * 0.5, 1.0, static_cast<double>(kMaxPay))));
}

void TapMoney::OnTap() {
    if (!_isCanTap) return;
    _isCanTap = false;
    // CutDown gets the number of taps before this one, so the rest begins on the tap that finds
    // 201 already counted.
    StartCoroutine(CutDown(_tapCount));
    _tapCount += 1;
    engine::Node* particle = nullptr;
    while (!_particleGos.empty() && !particle) {
        particle = _particleGos.front();
        _particleGos.pop_front();
    }
    if (particle) {
        particle->SetActive(true);
    } else {
        auto& engine = GetEngine();
        particle = engine.GetResources().Exists(particlePrefab)
                       ? engine.InstantiatePrefab(particlePrefab, GetNode())
                       : engine.CreateNode("coin", GetNode());
    }
    AddMoney(particle);
    // Set after AddMoney, which measures the wait since the previous tap; set earlier, the wait
    // would be near zero and the tap would pay 1.
    _preTapTime = GetEngine().GetClock().Now();
}

void TapMoney::AddMoney(engine::Node* particleGo) {
    auto* ps = particleGo ? particleGo->GetComponent<engine::ParticleSystem>() : nullptr;
    if (ps) ps->Play();
    const double waited = std::chrono::duration<double>(GetEngine().GetClock().Now() - _preTapTime).count();
    const float pay = Payment(waited);
    Ondo::Data::GameDataManager::instance().AddMoney(pay);
    EventManager::Get().OnShowObjUI.BroadCastEvent(particleGo, ObjUIParameter::Make<MoneyNumParameter>(pay));
    const float life = ps ? ps->startDelay + ps->duration + ps->startLifetime : 1.f;
    StartCoroutine(CollectParticle(particleGo, life));
}

engine::Routine TapMoney::CutDown(int seenCount) {
    if (seenCount > kBurstTaps) {
        resting_ = true;
        if (engine::Node* pile = GetNode()->Find("money")) pile->SetActive(false);
        co_await engine::WaitForSeconds{kRestSeconds};
        if (engine::Node* pile = GetNode()->Find("money")) pile->SetActive(true);
        // A pause between taps does not clear the count, so slow taps also add up to a rest.
        _tapCount = 0;
        resting_ = false;
    } else {
        co_await engine::WaitForSeconds{kTapGap};
    }
    _isCanTap = true;
}

engine::Routine TapMoney::CollectParticle(engine::Node* pGo, float delay) {
    co_await engine::WaitForSeconds{delay};
    if (!pGo) co_return;
    pGo->SetActive(false);
    _particleGos.push_back(pGo);
}

}  // namespace Objects
