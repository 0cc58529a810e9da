/*
 * Runs tutorial steps that wait for one tap. A start routine finds the target point, ShowFinger
 * hands the hand's pose and the mask's hole to GuideManager, Tick moves the hand, and Input checks
 * the tap, fires trigger() and moves the guide on. targetScreenPos must be set before ShowFinger,
 * and a non-finite value there means that no point is known. isFingerMoveEnd is the gate that
 * Input and WantedTap share. The room step polls until its room exists, then joins this common
 * path.
 */
#include "guide/TouchGuide.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "foundation/EventManager.h"
#include "guide/FollowGuide.h"
#include "guide/GuideManager.h"
#include "presentation/ViewProjection.h"
#include "world/Building.h"
#include "world/GameManager.h"
#include "world/Room.h"

namespace Guide {

// The bounds themselves count as left and low. A target at (0.5, 0.2) is both, so the hand turns
// by 90 and pokes by (20, 20), which is right and up.
HandPose HandPoseFor(engine::Vec2 v) {
    const bool left = v.x <= 0.7f, low = v.y <= 0.3f;
    if (left && low) return {90, {20, 20}};
    if (left) return {0, {20, -20}};
    if (low) return {180, {-20, 20}};
    return {-90, {-20, -20}};
}

// --- Common part ---

TouchGuide::TouchGuide() {
    type = GuideType::Touch;
}

void TouchGuide::ShowFinger() {
    auto* gm = GuideManager::GetInstance();
    _uiCamera = engine::ui::UIRoot::Of(gm->GetEngine()).ScreenSize();
    isFingerMoveEnd = false;
    _fingerTime = 0;
    const bool placed = _uiCamera.x > 0 && _uiCamera.y > 0 && std::isfinite(targetScreenPos.x) &&
                        std::isfinite(targetScreenPos.y);
    _placed = placed;
    if (placed) {
        // Screen points grow downwards while HandPoseFor takes y up: on a 1000 x 500 overlay,
        // (800, 400) becomes (0.8, 0.2).
        _pose = HandPoseFor({targetScreenPos.x / _uiCamera.x, 1 - targetScreenPos.y / _uiCamera.y});
        gm->FingerRotation = _pose.rotation;
        // A hand already showing glides over from where it is; otherwise the glide starts on the
        // target and so stands still.
        _glideFrom = gm->Finger && gm->Finger->ActiveSelf() ? gm->FingerPos : targetScreenPos;
        if (gm->Finger) gm->Finger->SetActive(true);
        gm->HoleCenter = targetScreenPos;
        gm->HoleRadius = HoleRadius();
        gm->HoleHalfSize = HoleHalfSize();
        engine::Log::Info("手指移动位置:({:.0f}, {:.0f})", targetScreenPos.x, targetScreenPos.y);
    } else {
        // No hand to show: the step still takes its tap, so the tutorial cannot stall here.
        isFingerMoveEnd = true;
    }
    IsActive = true;
}

void TouchGuide::Tick(float dt) {
    if (!IsActive || !_placed) return;
    auto* gm = GuideManager::GetInstance();
    _fingerTime += dt;
    if (_fingerTime < kFingerGlideSeconds) {
        const float t = _fingerTime / kFingerGlideSeconds;
        gm->FingerPos = _glideFrom + (targetScreenPos - _glideFrom) * t;
        return;
    }
    isFingerMoveEnd = true;
    // Endless poke towards the offset and back, easing out each way (the offset's y points up).
    const float phase = std::fmod(_fingerTime - kFingerGlideSeconds, 2 * kFingerPokeSeconds) / kFingerPokeSeconds;
    // phase runs from 0 up to 2, below 1 on the way out and from 1 on the way back: 0.5 gives an
    // amount of 0.75, and 1.5 gives 0.25.
    const float s = phase < 1 ? phase : phase - 1;
    const float eased = 1 - (1 - s) * (1 - s);
    const float amount = phase < 1 ? eased : 1 - eased;
    gm->FingerPos = targetScreenPos + engine::Vec2{_pose.pokeOffset.x, -_pose.pokeOffset.y} * amount;
}

void TouchGuide::Input(engine::Vec2 position) {
    // Taps during the glide are dropped, because isFingerMoveEnd is still false then.
    if (!isFingerMoveEnd || !Accepts(position)) return;
    trigger();
    GuideManager::GetInstance()->nextStep();
}

void TouchGuide::Finish() {
    IsActive = false;
    isFingerMoveEnd = false;
    _placed = false;
    auto* gm = GuideManager::GetInstance();
    if (gm->Finger) gm->Finger->SetActive(false);
    gm->HoleCenter.reset();
}

std::optional<engine::Vec2> TouchGuide::WantedTap() const {
    if (!IsActive || !isFingerMoveEnd) return std::nullopt;
    return targetScreenPos;
}

// --- Room ---

RoomTouchGuide::RoomTouchGuide(const std::vector<std::string>& data) {
    targetType = TouchTargetType::Room;
    _bId = static_cast<Constant::BuildingID>(DataInt(data, 1));
    _bIdx = DataInt(data, 2);
    _rIdx = DataInt(data, 3);
}

// Scales view pixels to overlay units: pixel 960 of a view 1920 wide lands at 640 on an overlay
// 1280 wide. An empty view gives no point, which also keeps the division away from zero.
std::optional<engine::Vec2> RoomTouchGuide::OverlayPointOf(engine::Vec3 world) {
    auto& engine = GuideManager::GetInstance()->GetEngine();
    const engine::Camera* cam = engine::Camera::Main(engine);
    if (!cam) return std::nullopt;
    const auto view = presentation::ViewProjection::FromCamera(*cam);
    if (view.width <= 0 || view.height <= 0) return std::nullopt;
    const engine::Vec2 px = view.ToScreen(world);
    const engine::Vec2 size = engine::ui::UIRoot::Of(engine).ScreenSize();
    return engine::Vec2{px.x / view.width * size.x, px.y / view.height * size.y};
}

engine::Routine RoomTouchGuide::StartUp() {
    // A later StartUp raises _run, so an older routine still waiting for the room ends at its next
    // wake and does not reach ShowFinger.
    const int run = ++_run;
    while (!_room) {
        if (GameManager* gm = GameManager::GetInstance(); gm && (_room = gm->GetRoom(_bId, _bIdx, _rIdx))) {
            // The point is taken once, when the room is first found.
            engine::Node* spot = _room->FocusTransform ? _room->FocusTransform : _room->GetNode();
            // NAN marks a point that could not be worked out; ShowFinger then takes its branch
            // without a hand.
            targetScreenPos = OverlayPointOf(spot->Position()).value_or(engine::Vec2{NAN, NAN});
            break;
        }
        co_await engine::WaitForSeconds{0.1f};
        if (run != _run) co_return;
    }
    ShowFinger();
}

void RoomTouchGuide::trigger() {
    auto& events = EventManager::Get();
    if (_room && _room->IsBuilt)
        events.OnShowBagUI.BroadCastEvent(_bId, _bIdx, _rIdx);
    else
        events.OnShowRoomUI.BroadCastEvent(_bId, _bIdx, _rIdx);
}

}  // namespace Guide
