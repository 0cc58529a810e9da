/*
 * Places, scales and animates a UI rect, spending frame time only while the display is seen. One
 * tween slot holds a step function and its start time; Update derives the progress from the clock,
 * so a display that was out of sight picks up at the right point. Tween ends its animation through
 * a coroutine wait, whereas the endless face and icon loop hands the length of each leg to clock_,
 * and EndFaceLeg closes one leg and begins the next.
 */
#include "ui/ObjUIDisplay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/scene/Node.h"
#include "ui/DisplayClock.h"

using engine::Vec2;
namespace ui = engine::ui;

namespace {
// A quarter turn about the vertical shows the display's edge.
constexpr float kQuarterTurn = 1.5707963f;
// A side takes six legs: a turn in, four pulse halves and a turn away, so 0.2 + 4 * 0.5 + 0.2 =
// 2.4 seconds.
constexpr float kTurnSeconds = 0.2f;
constexpr float kPulseSeconds = 0.5f;
constexpr int kFaceLegsPerSide = 6;
}  // namespace

void ObjUIDisplay::Awake() {
    rect_ = GetNode()->GetComponent<ui::UIRect>();
    // Taken before Apply rewrites the offsets. Apply scales this base size each time, so scales do
    // not build up on each other.
    if (rect_) size_ = rect_->offsetMax - rect_->offsetMin;
}

void ObjUIDisplay::Place(Vec2 point) {
    // applied_ lets the first call through even when the point equals the starting value.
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
    // The centre uses the unscaled height, so scaling leaves it in place. Size 100 x 40 at point
    // (200, 300) has its centre at (200, 280); scale (0.5, 1) then gives offsets (175, 260) to
    // (225, 300).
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
    // The point lies at the anchorMin fraction of the box: offsetMin (10, 20), size 100 x 40 and
    // anchor (0.5, 0.5) give (60, 40).
    return {rect->offsetMin.x + size.x * rect->anchorMin.x, rect->offsetMin.y + size.y * rect->anchorMin.y};
}

void ObjUIDisplay::SetAlpha(engine::Node* node, float alpha) {
    if (!node) return;
    // The added 0.5 rounds to the nearest step, so 0.5 becomes 128. Only the alpha channel
    // changes; the colour stays.
    const auto a = static_cast<uint8_t>(std::clamp(alpha, 0.f, 1.f) * 255 + 0.5f);
    if (auto* label = node->GetComponent<ui::Label>()) label->color.a = a;
    if (auto* image = node->GetComponent<ui::Image>()) image->color.a = a;
}

// Step 0 is made at once, even when unseen. The slot keeps only a pointer, so the function must
// outlive the tween, and a newer tween takes the slot over.
uint64_t ObjUIDisplay::BeginTween(const std::function<void(float)>* step, float seconds) {
    (*step)(0);
    const uint64_t id = nextTween_++;
    tween_ = {step, GetEngine().GetTime().time, seconds, id};
    Rouse();
    return id;
}

engine::Routine ObjUIDisplay::Tween(float seconds, std::function<void(float)> step) {
    // No wait for a zero length, which also keeps TweenProgress from dividing by zero.
    if (seconds <= 0) {
        step(0);
        step(1);
        co_return;
    }
    {
        // The steps between are for the eye: Update makes them while the display is seen.
        struct Clear {  // also when the routine is stopped half-way
            ObjUIDisplay* d;
            uint64_t id;
            ~Clear() {
                // step lives in the coroutine's frame, so the slot must not point to it once that
                // frame goes. The id check spares a newer tween that has taken the slot.
                if (d->tween_.id == id) d->tween_ = {};
            }
        } clear{this, BeginTween(&step, seconds)};
        co_await engine::WaitForSeconds{seconds};
    }
    // Made whether or not the display is seen, so the end state is reached even if Update made no
    // step.
    step(1);
}

void ObjUIDisplay::StopAll() {
    StopAllCoroutines();
    StopFaceLoop(faceLoop_);
    if (clock_) clock_->CancelPoll(pollSlot_);
}

void ObjUIDisplay::OnDestroy() {
    if (!clock_) return;
    clock_->CancelPoll(pollSlot_);
    clock_->Forget(this);
}

uint64_t ObjUIDisplay::StartFaceLoop(engine::Node* face, engine::Node* icon) {
    // Ends a running loop first, so its id goes stale and a late StopFaceLoop with it cannot stop
    // the new one.
    StopFaceLoop(faceLoop_);
    faceLoop_ = nextFaceLoop_++;
    face_ = face;
    icon_ = icon;
    faceLeg_ = 0;
    turnedAway_ = false;
    if (!faceStep_) faceStep_ = [this](float t) { FaceStep(t); };
    BeginFaceLeg();
    return faceLoop_;
}

void ObjUIDisplay::StopFaceLoop(uint64_t id) {
    // 0 stands for no loop. The scale and the active node stay as the last step left them.
    if (id == 0 || id != faceLoop_) return;
    if (tween_.id == faceTween_) tween_ = {};
    faceLoop_ = 0;
    faceTween_ = 0;
}

void ObjUIDisplay::BeginFaceLeg() {
    // Legs 0 to 5 show the face and 6 to 11 the icon. The nodes swap on the first leg of a side,
    // when the display stands edge-on after the turn away.
    const int leg = faceLeg_ % kFaceLegsPerSide;
    if (leg == 0) {
        const bool faceSide = faceLeg_ < kFaceLegsPerSide;
        if (face_) face_->SetActive(faceSide);
        if (icon_) icon_->SetActive(!faceSide);
    }
    const float seconds = leg == 0 || leg == kFaceLegsPerSide - 1 ? kTurnSeconds : kPulseSeconds;
    faceTween_ = BeginTween(&faceStep_, seconds);
    // Due as a routine's wait of that length begun now.
    if (clock_) clock_->AddLeg(this, faceLoop_, seconds, GetEngine().GetTime().time + seconds);
}

void ObjUIDisplay::EndFaceLeg() {
    if (tween_.id == faceTween_) tween_ = {};
    // Must come before faceLeg_ moves on, since FaceStep reads it to choose the motion; this lands
    // the old leg on its exact end.
    FaceStep(1);
    if (faceLeg_ % kFaceLegsPerSide == kFaceLegsPerSide - 1) turnedAway_ = true;
    faceLeg_ = (faceLeg_ + 1) % (2 * kFaceLegsPerSide);
    BeginFaceLeg();
}

void ObjUIDisplay::FaceStep(float t) {
    const int leg = faceLeg_ % kFaceLegsPerSide;
    if (leg == 0 || leg == kFaceLegsPerSide - 1) {
        // Turned in from the edge (or, the very first time, from the front), or turned away to it.
        const float from = leg == 0 && turnedAway_ ? kQuarterTurn : 0.f;
        const float to = leg == 0 ? 0.f : kQuarterTurn;
        // The cosine narrows the width as a real turn would: half-way through turning away it is
        // about 0.71. On the very first leg both angles are 0, so the display just holds full
        // width.
        const float k = std::abs(std::cos(from + (to - from) * t));
        SetScale({k, 1});
        return;
    }
    // Two pulses: up by 0.4 and back, twice.
    const bool up = (leg - 1) % 2 == 0;
    // Legs 1 and 3 grow from 1 to 1.4 and legs 2 and 4 shrink back, each starting where the last
    // one ended, so there is no jump.
    const float s = up ? 1 + 0.4f * t : 1.4f - 0.4f * t;
    SetScale({s, s});
}

float ObjUIDisplay::TweenProgress() const {
    if (!tween_.step) return 0;
    // Worked out from the start time, not summed per frame: a start at 10 and a length of 0.5 give
    // 0.4 at 10.2. The clamp covers frames after the end.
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
    // Brought up to date before waking, so no stale pose is shown first.
    Sync();
    WakeUp();
}

void ObjUIDisplay::OnEnable() { Rouse(); }

void ObjUIDisplay::SetOnPanel(bool on) {
    if (on == onPanel_) return;
    onPanel_ = on;
    // When switched off, Rouse does nothing and the next Update puts the display to sleep.
    Rouse();
}

bool ObjUIDisplay::Seen() const { return onPanel_ && GetNode()->ActiveInHierarchy(); }
