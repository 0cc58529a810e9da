#pragma once
// The "CardBox" popup: four boxes, three bought with diamonds or opened after watching adverts and a
// free one on a countdown. Paying goes through the box actions (which also draw and grant the cards);
// the opening animation then hands the cards to "DrawCards".
#include <memory>
#include <string>
#include <vector>

#include "cards/CardBoxMessage.h"
#include "config/ConfigRows.h"
#include "engine/scene/Component.h"
#include "foundation/FEvent.h"

class CardBox : public engine::Component {
    ENGINE_COMPONENT(CardBox)
public:
    static constexpr const char* kParent = "Slots";
    static constexpr const char* kCloseBtn = "CloseBtn";
    static constexpr const char* kDiamondText = "DiamondText";
    static constexpr const char* kAniBg = "AniBg";
    static constexpr const char* kAniImage = "AniImage";
    // Seconds the opening animation plays.
    static constexpr float kAnimationSeconds = 0.8f;

    const Ondo::Data::CardBoxConfig* _freeBoxConfig = nullptr;
    std::vector<Ondo::Data::CardBoxConfig> _cardBoxConfigs;
    // The animation state playing ("CardBoxAni_{id}"), empty when none.
    std::string playingAnimation;

    void OnShow();
    void UpdateButton(const Ondo::Data::CardBoxConfig& boxConfig);
    void UpdateAdBtn(const Ondo::Data::CardBoxConfig& boxConfig, int curAdCount, int curAdGetCount);
    void ShowFreeBox(const std::string& time);
    void OnCardRedPointShow(const std::string& time) { ShowFreeBox(time); }
    void RefreshDiamond();
    void RefreshAllCostButton();
    void PlayAnimation(const Ondo::Data::CardBoxConfig& boxConfig);
    void OpenUI(int id);

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Node* Slot(int index) const;
    const Ondo::Data::CardBoxConfig* Row(int id) const;
    void OnCostClick(int id);
    void OnAdClick(int id);
    void OnFreeClick();
    void Close();
    engine::Routine Animate(int id);
    std::vector<std::shared_ptr<IRelease>> listeners_;
    engine::RoutineId animation_ = 0;
};
