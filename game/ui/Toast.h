#pragma once
// The toast popup: a line of text that goes away by itself a second after it has shown.
#include <string>

#include "engine/scene/Component.h"
#include "ui/PopUpManager.h"

class Toast : public engine::Component, public PopUpData::IToastPopup {
    ENGINE_COMPONENT(Toast)
public:
    engine::Node* mContent = nullptr;
    engine::ui::Label* mText = nullptr;
    engine::ui::Popup* _popup = nullptr;

    void OnShow(const std::string& text) override;
    void Awake() override;

private:
    engine::Routine HideLater();
    engine::RoutineId waiting_ = 0;
};
