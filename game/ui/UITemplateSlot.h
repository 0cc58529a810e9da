#pragma once
// Builds a widget template (assets/ui) below its own node when it is created, so that a canvas prefab
// can hold screens that are authored as templates (the level-up drawer).
#include <string>

#include "engine/scene/Component.h"

class UITemplateSlot : public engine::Component {
    ENGINE_COMPONENT(UITemplateSlot)
public:
    std::string templateName;
    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;
};
