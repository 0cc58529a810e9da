#include "engine/ui/Widgets.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/Engine.h"

namespace engine::ui {

void Label::Deserialize(const nlohmann::json& fields) { text = fields.value("text", text); }

void Image::Deserialize(const nlohmann::json& fields) { sprite = fields.value("sprite", sprite); }

void ProgressBar::Deserialize(const nlohmann::json& fields) {
    minValue = fields.value("min", minValue);
    maxValue = fields.value("max", maxValue);
    value_ = target_ = fields.value("value", value_);
}

void ProgressBar::SetValue(float target, float animSeconds) {
    target = std::clamp(target, minValue, maxValue);
    if (animSeconds <= 0) {
        value_ = target_ = target;
        duration_ = 0;
        return;
    }
    from_ = value_;
    target_ = target;
    duration_ = animSeconds;
    elapsed_ = 0;
}

void ProgressBar::Update() {
    if (duration_ <= 0) return;
    // Screens animate in real time, whatever the game's time scale.
    elapsed_ += GetEngine().GetTime().unscaledDeltaTime;
    float t = std::min(1.f, elapsed_ / duration_);
    value_ = from_ + (target_ - from_) * t;
    if (t >= 1) duration_ = 0;
}

}  // namespace engine::ui
