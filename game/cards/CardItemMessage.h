#pragma once
// The card detail and level-up summary ("CardItemMessage"). A list of one entry with isShowMessage
// shows that card's details; any other list plays the summary of an opening: one card after
// another, the shard bar filling once per level gained while the level and value texts step up.
//
// Template children: mButton (full-screen "next"), mSkipButton, mCardItem (the face's holder),
// mMessageBg (Image_Outline, Lv, Des, Value, Image, mAddIcon) and mLvUpBg (Image_Outline, Lv, Des,
// LvChange, ValueChange, Image).
#include <vector>

#include "cards/CardItemStruct.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "ui/PopUpManager.h"

namespace engine::ui {
class Button;
class Popup;
class ProgressBar;
}  // namespace engine::ui

class CardItemMessage : public engine::Component, public PopUpData::ICardItemPopup {
    ENGINE_COMPONENT(CardItemMessage)
public:
    static constexpr const char* kFaceTemplate = "CardItem";
    static constexpr float kFillSeconds = 1.5f;

    engine::Node* mMessageBg = nullptr;
    engine::Node* mLvUpBg = nullptr;
    engine::Node* mCardItem = nullptr;
    engine::ui::Button* mButton = nullptr;
    engine::ui::Button* mSkipButton = nullptr;
    engine::ui::Popup* _popup = nullptr;
    engine::Node* _curCard = nullptr;
    int _gotCardIndex = 0;
    std::vector<CardItemStruct> _showCardList;

    void Awake() override;
    void ShowCardMessage(const std::vector<CardItemStruct>& list) override;
    void ShowCardLvUp(int listIndex);
    // (endValue - the bar's value) * 1.5 seconds.
    float GetDoSliderTime(float endValue) const;
    void OnNext();
    void OnHide();
    // True while a summary entry's bar is still filling.
    bool Animating() const { return animating_; }

private:
    engine::ui::ProgressBar* Slider() const;
    void MakeFace();
    engine::Routine Fill(int levels, float firstFill, float target, int lv, int after, int needAfter);
    engine::RoutineId fill_ = 0;
    bool animating_ = false;
};
