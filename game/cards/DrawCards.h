#pragma once
// The "DrawCards" popup: the cards of an opening face down; the player turns them one by one or all at
// once, and when all are face up the level-up summary opens. The cards were granted when the box was
// paid for: this screen only reveals them.
#include <vector>

#include "config/ConfigRows.h"
#include "engine/scene/Component.h"
#include "ui/PopUpManager.h"

class DrawCards : public engine::Component, public PopUpData::IDrawCardsPopup {
    ENGINE_COMPONENT(DrawCards)
public:
    static constexpr const char* kCardContent = "CardContent";
    static constexpr const char* kCloseBtn = "CloseBtn";
    static constexpr const char* kOpenBtn = "OpenBtn";
    static constexpr const char* kEventMask = "EventMask";
    static constexpr const char* kFaceTemplate = "CardItem";
    static constexpr int kPerRow = 5;

    std::vector<Ondo::Data::CardConfig> _mGotCardsList;
    float _timer = 0.5f;
    // Whether the card area clips its faces (on once every card is face up).
    bool clipping = false;

    void OnShow(const std::vector<Ondo::Data::CardConfig>& list) override;
    void ShowOneCard(int i);
    void TurnAll();
    void OnShowLvUp();
    void OnHide();
    // Faces in display order.
    const std::vector<engine::Node*>& Faces() const { return faces_; }
    int LvUpShownCount() const { return lvUpShown_; }

    void Awake() override;

private:
    engine::Routine TurnOver(int i);
    engine::Routine ShowCards();
    bool AnyFaceDown() const;
    std::vector<engine::Node*> faces_;
    std::vector<engine::RoutineId> routines_;
    bool lvUpDone_ = false;
    int lvUpShown_ = 0;
};
