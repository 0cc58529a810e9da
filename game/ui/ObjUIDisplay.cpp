#include "ui/ObjUIDisplay.h"

#include <algorithm>
#include <limits>

#include "engine/Engine.h"
#include "engine/scene/Node.h"

using engine::Vec2;
namespace ui = engine::ui;

void ObjUIDisplay::Awake() {
    rect_ = GetNode()->GetComponent<ui::UIRect>();
    if (rect_) size_ = rect_->offsetMax - rect_->offsetMin;
}

void ObjUIDisplay::Place(Vec2 point) {
    if (applied_ && point == point_) return;
    point_ = point;
    Apply();
}

void ObjUIDisplay::SetScale(Vec2 scale) {
    if (applied_ && scale == scale_) return;
    scale_ = scale;
    Apply();
}

void ObjUIDisplay::Apply() {
    ui::UIRect* rect = rect_;
    if (!rect) return;
    applied_ = true;
    const Vec2 centre{point_.x, point_.y - size_.y / 2};
    const Vec2 half{size_.x * scale_.x / 2, size_.y * scale_.y / 2};
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->offsetMin = {centre.x - half.x, centre.y - half.y};
    rect->offsetMax = {centre.x + half.x, centre.y + half.y};
}

void ObjUIDisplay::SetPos(engine::Node* node, Vec2 pos) {
    auto* rect = node ? node->GetComponent<ui::UIRect>() : nullptr;
    if (!rect) return;
    const Vec2 size = rect->offsetMax - rect->offsetMin;
    rect->SetBox(rect->anchorMin, size, pos);
}

Vec2 ObjUIDisplay::Pos(const engine::Node* node) {
    auto* rect = node ? node->GetComponent<ui::UIRect>() : nullptr;
    if (!rect) return {0, 0};
    const Vec2 size = rect->offsetMax - rect->offsetMin;
    return {rect->offsetMin.x + size.x * rect->anchorMin.x, rect->offsetMin.y + size.y * rect->anchorMin.y};
}

void ObjUIDisplay::SetAlpha(engine::Node* node, float alpha) {
    if (!node) return;
    const auto a = static_cast<uint8_t>(std::clamp(alpha, 0.f, 1.f) * 255 + 0.5f);
    if (auto* label = node->GetComponent<ui::Label>()) label->color.a = a;
    if (auto* image = node->GetComponent<ui::Image>()) image->color.a = a;
}

engine::Routine ObjUIDisplay::Tween(float seconds, std::function<void(float)> step) {
    step(0);
    if (seconds > 0) {
        // The steps between are for the eye: Update makes them while the display is seen.
        const uint64_t id = nextTween_++;
        tween_ = {&step, GetEngine().GetTime().time, seconds, id};
        struct Clear {  // also when the routine is stopped half-way
            ObjUIDisplay* d;
            uint64_t id;
            ~Clear() {
                if (d->tween_.id == id) d->tween_ = {};
            }
        } clear{this, id};
        Rouse();
        co_await engine::WaitForSeconds{seconds};
    }
    step(1);
}

float ObjUIDisplay::TweenProgress() const {
    if (!tween_.step) return 0;
    const double t = (GetEngine().GetTime().time - tween_.start) / tween_.seconds;
    return static_cast<float>(std::clamp(t, 0.0, 1.0));
}

void ObjUIDisplay::Sync() {
    if (tween_.step) (*tween_.step)(TweenProgress());
}

void ObjUIDisplay::Update() {
    if (tween_.step && Seen()) {
        Sync();
        return;
    }
    // Nothing for the eye: out of the frame until something wakes it.
    SleepUntil(std::numeric_limits<double>::infinity());
}

void ObjUIDisplay::Rouse() {
    if (!tween_.step || !Seen()) return;
    Sync();
    WakeUp();
}

void ObjUIDisplay::OnEnable() { Rouse(); }

void ObjUIDisplay::SetOnPanel(bool on) {
    if (on == onPanel_) return;
    onPanel_ = on;
    Rouse();
}

bool ObjUIDisplay::Seen() const { return onPanel_ && GetNode()->ActiveInHierarchy(); }
