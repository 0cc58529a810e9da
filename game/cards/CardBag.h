#pragma once
// The card collection ("CardBag"): every card of one rarity per tab, owned cards in colour with their
// level and shards, missing ones greyed; a tap on a card opens its detail, the get-cards button the
// box screen.
//
// Template children: Panel/mToggleGroup (tabs "0".."2", each with a label "word"), Panel/mCardContent
// (the card rows), Panel/mGetCardBtn (with redPoint), Panel/mCloseBtn, Panel/mTestBtnParent.
#include <string>
#include <vector>

#include "foundation/UIFEventAutoRelease.h"

namespace engine::ui {
class Popup;
class Toggle;
}  // namespace engine::ui

class CardBag : public UIFEventAutoRelease {
    ENGINE_COMPONENT(CardBag)
public:
    static constexpr const char* kFaceTemplate = "CardItem";
    static constexpr int kPerRow = 4;
    static constexpr float kFaceWidth = 150, kFaceHeight = 200, kGap = 12;

    engine::Node* mToggleGroup = nullptr;
    engine::Node* mCardContent = nullptr;
    engine::Node* mTestBtnParent = nullptr;
    engine::ui::Popup* _mPopUp = nullptr;

    void Awake() override;
    void OnShow();
    void ShowCardByType(int index);
    void OnCardRedPointShow(const std::string& time);
    void OnToggle(int index, bool isOn);
    void OnGetCard();
    void OnClose();

    // The faces shown, in table order.
    const std::vector<engine::Node*>& Faces() const { return faces_; }

private:
    std::vector<engine::Node*> faces_;
    std::vector<engine::Node*> rows_;
};
