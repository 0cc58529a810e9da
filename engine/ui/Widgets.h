#pragma once
// The first widgets: text labels, images and animated progress bars as node components.
// The desktop front end draws them; headless runs and tests read their state.
#include <string>

#include "engine/scene/Component.h"

namespace engine::ui {

class Label : public Component {
    ENGINE_COMPONENT(Label)
public:
    std::string text;
    void Deserialize(const nlohmann::json& fields) override;
};

class Image : public Component {
    ENGINE_COMPONENT(Image)
public:
    std::string sprite;
    void Deserialize(const nlohmann::json& fields) override;
};

// A bar between minValue and maxValue; SetValue with a duration animates towards the target.
class ProgressBar : public Component {
    ENGINE_COMPONENT(ProgressBar)
public:
    float minValue = 0;
    float maxValue = 1;
    float Value() const { return value_; }
    float Target() const { return target_; }
    void SetValue(float target, float animSeconds = 0);
    void Deserialize(const nlohmann::json& fields) override;
    void Update() override;

private:
    float value_ = 0;
    float target_ = 0;
    float from_ = 0;
    float duration_ = 0;
    float elapsed_ = 0;
};

}  // namespace engine::ui
