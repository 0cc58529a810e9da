/*
 * Moves and zooms the campus camera. Gesture listeners record what the fingers did;
 * PinchZoom::Update and DragCamera::Update turn that into a new size or position, and
 * CameraCtrl::LateUpdate then holds the view in its box or glides it toward a target. The three
 * work on the same camera node, and CameraCtrl::IsFocus decides who leads: while it is set, drags
 * are dropped and the stored target is kept. Start must have found a camera before LateUpdate or
 * Pose do any work.
 */
#include "presentation/CameraCtrl.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/Settings.h"
#include "foundation/Constant.h"
#include "foundation/EventManager.h"
#include "foundation/Global.h"
#include "presentation/TouchInput.h"
#include "roles/Role.h"

using engine::Vec2;
using engine::Vec3;
using engine::input::Gesture;
using engine::input::GestureKind;

namespace {

// A missing key returns the fallback. The Deserialize methods pass the member's own value there,
// so an absent field keeps its default, while a present field of the wrong type throws.
float ReadFloat(const nlohmann::json& f, const char* key, float fallback) {
    auto it = f.find(key);
    if (it == f.end()) return fallback;
    if (!it->is_number()) throw std::runtime_error(std::string("\"") + key + "\" must be a number");
    return it->get<float>();
}

bool ReadBool(const nlohmann::json& f, const char* key, bool fallback) {
    auto it = f.find(key);
    if (it == f.end()) return fallback;
    if (!it->is_boolean()) throw std::runtime_error(std::string("\"") + key + "\" must be true or false");
    return it->get<bool>();
}

// Takes the value itself, not the object that holds it; the key serves just the error text.
Vec3 ReadVec3(const nlohmann::json& v, const char* key) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
        throw std::runtime_error(std::string("\"") + key + "\" must be [x, y, z]");
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// A missing key gives an empty string, which FindBelowOrAnywhere answers with null.
std::string ReadString(const nlohmann::json& f, const char* key) {
    auto it = f.find(key);
    if (it == f.end()) return {};
    if (!it->is_string()) throw std::runtime_error(std::string("\"") + key + "\" must be a path");
    return it->get<std::string>();
}

// The owner's own subtree is searched first, so a node below it wins over one of the same path
// elsewhere in the scene.
engine::Node* FindBelowOrAnywhere(engine::Node* owner, const std::string& path) {
    if (path.empty()) return nullptr;
    if (engine::Node* n = owner->Find(path)) return n;
    return owner->GetEngine().FindNode(path);
}

float Dot(engine::Quat a, engine::Quat b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// The dot product of two unit quaternions is the cosine of half the angle between them, hence the
// factor 2: a dot of 0.7071 gives 45, so 90 degrees. The absolute value is needed because q and -q
// are the same rotation, and the cap at 1 keeps a rounding excess from making acos return NaN.
float AngleDegrees(engine::Quat a, engine::Quat b) {
    float d = std::min(std::fabs(Dot(a, b)), 1.f);
    return 2.f * std::acos(d) * 180.f / 3.14159265358979f;
}

// Normalised blend along the shorter way; close enough to a spherical one for small steps.
engine::Quat Blend(engine::Quat a, engine::Quat b, float t) {
    // A negative dot means b lies on the far side; its negation is the same rotation reached by
    // the shorter arc.
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    engine::Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                   a.w + (b.w - a.w) * t};
    float l = std::sqrt(Dot(q, q));
    // With unit inputs and t in 0..1 the flip above keeps the length at about 0.7 or more, so the
    // fallback to b matters just for degenerate input such as all-zero quaternions.
    return l > 1e-6f ? engine::Quat{q.x / l, q.y / l, q.z / l, q.w / l} : b;
}

}  // namespace

// ---------------------------------------------------------------- PinchZoom

void PinchZoom::Deserialize(const nlohmann::json& f) {
    minZoom = ReadFloat(f, "minZoom", minZoom);
    maxZoom = ReadFloat(f, "maxZoom", maxZoom);
    sensitivity = ReadFloat(f, "sensitivity", sensitivity);
    // Written as a negation so that a NaN minZoom is refused too. Clamp relies on this order,
    // since std::clamp is undefined when the lower limit exceeds the upper, and Update divides
    // zoom_ without meeting zero.
    if (!(minZoom > 0) || maxZoom < minZoom)
        throw std::runtime_error("\"minZoom\" must be above 0 and not above \"maxZoom\"");
}

float PinchZoom::Clamp(float zoom) const {
    return std::clamp(zoom, minZoom, maxZoom);
}

// ApplyZoom is virtual, so on a PinchCamera this call resizes the effects camera as well.
void PinchZoom::SetZoom(float zoom) {
    zoom_ = Clamp(zoom);
    ApplyZoom();
}

void PinchZoom::ApplyZoom() {
    if (engine::Camera* cam = camera_.Get()) cam->orthographicSize = zoom_;
}

// The camera's own size becomes the starting zoom, clamped. It is not written back here; that
// waits for the first ApplyZoom.
void PinchZoom::Awake() {
    camera_ = GetNode()->GetComponent<engine::Camera>();
    zoom_ = Clamp(camera_ ? camera_->orthographicSize : zoom_);
    listener_ = TouchInput().AddListener([this](const Gesture& g) {
        if (g.kind != GestureKind::Pinch) return;
        // Factors multiply, so several pinch events between two updates combine: 1.1 and then 1.2
        // leave 1.32.
        pending_ *= g.scale;
        centre_ = g.position;
    });
}

void PinchZoom::OnDestroy() {
    // The listener captures this, so it has to go before the component does. An id of 0 means none
    // is registered.
    if (listener_) TouchInput().RemoveListener(listener_);
    listener_ = 0;
}

// Applies the collected factor once. With zoom 20 and a factor of 1.25, sensitivity 1 gives 20 /
// 1.25 = 16, and sensitivity 2 gives 20 / 1.5625 = 12.8, both then clamped.
void PinchZoom::Update() {
    if (pending_ == 1) return;
    engine::Camera* cam = camera_.Get();
    // Must be read before SetZoom, because the same screen point hits another ground point once
    // the size changes.
    const auto before = cam ? cam->ScreenToGroundPoint(centre_) : std::nullopt;
    // Spreading the fingers (factor above 1) brings the ground closer: a smaller view.
    SetZoom(zoom_ / std::pow(pending_, sensitivity));
    // Cleared before the early return below, or a pinch that misses the ground would be applied
    // again on the next update.
    pending_ = 1;
    // Keep the ground point under the pinch centre where it was; the controller keeps the view in.
    const auto after = before ? cam->ScreenToGroundPoint(centre_) : std::nullopt;
    if (!after) return;
    // If the point under the fingers was at x = 14 and is at 12 after zooming in, the camera moves
    // by +2 and 14 is under them again.
    Vec3 shift = *before - *after;
    shift.y = 0;
    if (shift != Vec3{}) GetNode()->SetPosition(GetNode()->Position() + shift);
}

// ---------------------------------------------------------------- PinchCamera

void PinchCamera::Start() {
    if (engine::Node* fx = GetNode()->Find("FXCamera")) _fxCamera = fx->GetComponent<engine::Camera>();
    // Pushes the clamped zoom from Awake to both cameras, now that the effects camera is known.
    ApplyZoom();
}

void PinchCamera::Update() {
    PinchZoom::Update();
    // Copied on each update as well, so a size written straight to the main camera also reaches
    // the effects camera.
    if (_fxCamera && camera_) _fxCamera->orthographicSize = camera_->orthographicSize;
}

void PinchCamera::ApplyZoom() {
    PinchZoom::ApplyZoom();
    if (_fxCamera && camera_) _fxCamera->orthographicSize = camera_->orthographicSize;
}

// ---------------------------------------------------------------- DragCamera

void DragCamera::Deserialize(const nlohmann::json& f) {
    sensitivity = ReadFloat(f, "sensitivity", sensitivity);
    dampening = ReadFloat(f, "dampening", dampening);
    inertia = ReadBool(f, "inertia", inertia);
}

void DragCamera::Awake() {
    camera_ = GetNode()->GetComponent<engine::Camera>();
    listener_ = TouchInput().AddListener([this](const Gesture& g) {
        switch (g.kind) {
            case GestureKind::DragStart:
                dragging_ = true;
                // A new touch stops a view that is still coasting.
                velocity_ = {};
                break;
            case GestureKind::Drag:
                // The start point is taken from the first drag event since the last update; later
                // ones move just the end. Events 100 to 104 and 104 to 110 thus become one drag
                // from 100 to 110.
                if (!hasDrag_) from_ = g.position - g.delta;
                to_ = g.position;
                hasDrag_ = true;
                break;
            case GestureKind::DragEnd:
                // A drag not yet applied and the velocity are both kept, so the last movement
                // still counts and the inertia can start from it.
                dragging_ = false;
                break;
            default:
                break;
        }
    });
}

void DragCamera::OnDestroy() {
    if (listener_) TouchInput().RemoveListener(listener_);
    listener_ = 0;
}

void DragCamera::Update() {
    engine::Camera* cam = camera_.Get();
    if (!cam) return;
    if (CameraCtrl::IsFocus()) {
        // A drag during a glide is dropped, not replayed when the glide ends.
        hasDrag_ = false;
        velocity_ = {};
        return;
    }
    const float dt = GetEngine().GetTime().deltaTime;
    engine::Node* node = GetNode();
    Vec3 move;
    if (hasDrag_) {
        hasDrag_ = false;
        auto a = cam->ScreenToGroundPoint(from_);
        auto b = cam->ScreenToGroundPoint(to_);
        if (a && b) {
            // Start minus end, since the camera moves against the finger: dragging the ground from
            // x = 10 to x = 13 moves the camera by -3.
            move = (*a - *b) * sensitivity;
            move.y = 0;
            // Speed for the coasting after release: 0.3 units in 0.02 s is 15 units per second. A
            // zero time step would divide by zero, so it counts as no speed.
            velocity_ = dt > 0 ? move / dt : Vec3{};
        }
    } else if (dragging_) {
        // A finger that rests before it lifts therefore leaves no inertia.
        velocity_ = {};  // held still
    } else if (inertia && velocity_.Length() > 0.01f) {
        move = velocity_ * dt;
        // Exponential decay makes the slowdown independent of the frame rate. With dampening 6, a
        // speed of 15 is down to about 0.04 after one second.
        velocity_ = velocity_ * std::exp(-dampening * dt);
    } else {
        velocity_ = {};
    }
    if (move == Vec3{}) return;
    node->SetPosition(node->Position() + move);
    EventManager::Get().OnMoveCamera.BroadCastEvent();
}

// ---------------------------------------------------------------- CameraCtrl

void CameraCtrl::Deserialize(const nlohmann::json& f) {
    if (auto it = f.find("StartPos"); it != f.end()) StartPos = ReadVec3(*it, "StartPos");
    MaxExtand = ReadFloat(f, "MaxExtand", MaxExtand);
    if (auto it = f.find("bounds"); it != f.end()) {
        // The box is optional, but once given it needs both parts.
        if (!it->is_object() || !it->contains("center") || !it->contains("size"))
            throw std::runtime_error("\"bounds\" must be {\"center\": [x, y, z], \"size\": [x, y, z]}");
        localBounds_ = engine::Bounds{ReadVec3((*it)["center"], "center"), ReadVec3((*it)["size"], "size")};
    }
    cameraPath_ = ReadString(f, "camera");
    firstCameraPath_ = ReadString(f, "firstCamera");
    listenerPath_ = ReadString(f, "AudioListener");
}

float CameraCtrl::ClampSize(float size) const {
    return _pinch ? _pinch->Clamp(size) : size;
}

Vec3 CameraCtrl::GroundPoint(Vec2 viewport) const {
    engine::Camera* cam = _mainCamera.Get();
    if (!cam) return {};
    if (auto p = cam->ViewportToGroundPoint(viewport)) return *p;
    Vec3 p = cam->GetNode()->Position();  // a camera not looking down: the point below it
    return {p.x, 0, p.z};
}

// Empty until Start has placed the camera, so a caller never receives a position from before the
// stored view was restored.
std::optional<TimeManager::CameraPose> CameraCtrl::Pose() const {
    engine::Camera* cam = _mainCamera.Get();
    if (!cam || !started_) return std::nullopt;
    Vec3 p = cam->GetNode()->Position();
    return TimeManager::CameraPose{p.x, p.z, cam->orthographicSize};
}

// Scales the extra room with the zoom. For limits 10 to 40, size 25 and MaxExtand 40, t is 0.5 and
// each axis of the box size grows by 20. Equal limits leave t at 0, which avoids a division by
// zero.
void CameraCtrl::WidenBounds(float size) {
    float t = 0;
    if (_pinch && _pinch->maxZoom > _pinch->minZoom)
        t = std::clamp((size - _pinch->minZoom) / (_pinch->maxZoom - _pinch->minZoom), 0.f, 1.f);
    _curBounds = {_minBounds.center, _minBounds.size + Vec3::One() * (t * MaxExtand)};
}

void CameraCtrl::Start() {
    // The flag is static and can outlive an earlier controller, so it is reset here.
    IsFocus() = false;
    auto& events = EventManager::Get();
    events.OnCameraFocus.AddEventHandler(this, &CameraCtrl::OnCameraFocus);
    events.OnCameraSavePre.AddEventHandler(this, &CameraCtrl::OnCameraSavePre);
    events.OnCameraRecover.AddEventHandler(this, &CameraCtrl::OnCameraRecover);
    events.OnCameraStartFollow.AddEventHandler(this, &CameraCtrl::OnCameraStartFollow);
    events.OnCameraEndFollow.AddEventHandler(this, &CameraCtrl::OnCameraEndFollow);

    engine::Node* self = GetNode();
    auto& engine = GetEngine();
    engine::Camera* cam = nullptr;
    if (engine::Node* n = FindBelowOrAnywhere(self, cameraPath_)) cam = n->GetComponent<engine::Camera>();
    if (!cam) cam = engine::Camera::Main(engine);
    if (!cam) {
        engine::Log::Error("CameraCtrl: no main camera");
        return;
    }
    _mainCamera = cam;
    _cameraTransform = cam->GetNode();
    if (engine::Node* n = FindBelowOrAnywhere(self, firstCameraPath_))
        _firstCamera = n->GetComponent<engine::Camera>();
    if (!AudioListener) AudioListener = FindBelowOrAnywhere(self, listenerPath_);

    auto& settings = engine.GetSettings();
    // The map's name is part of each key, so every campus has its own stored view; missing values
    // fall back to StartPos and the camera's current size.
    const std::string campus(Constant::Name(Global::curMapID()));
    const float x = settings.GetFloat("CameraX-" + campus, StartPos.x);
    const float z = settings.GetFloat("CameraZ-" + campus, StartPos.z);
    const float s = settings.GetFloat("CameraZoom-" + campus, cam->orthographicSize);

    _pinch = cam->GetNode()->GetComponent<PinchZoom>();
    if (!_pinch) _pinch = cam->GetNode()->AddComponent<PinchZoom>();
    _pinch->SetZoom(s);
    _targetSize = _pinch->Zoom();  // a stored size outside the limits comes back within them

    // Target and camera start out equal in position and size, so the first LateUpdate counts as
    // arrived and does not glide.
    _targetPosition = {x, Constant::Config::CAMERA_POSITION_Y, z};
    _cameraTransform->SetPosition(_targetPosition);

    if (localBounds_) {
        Vec3 scale = self->LossyScale();
        // Absolute scales keep the size positive under a mirrored node.
        Vec3 size = localBounds_->size.Scale({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        _minBounds = {self->TransformPoint(localBounds_->center), size};
    } else {
        engine::Log::Warning("CameraCtrl: no campus box; the view is not held in");
        _minBounds = {Vec3{}, Vec3::One() * 1e6f};
    }
    WidenBounds(cam->orthographicSize);

    if (engine::Node* listener = AudioListener.Get()) {
        listener->SetPosition(GroundPoint({0.5f, 0.5f}));
        // The offset is measured once, with the listener on the ground at the view centre.
        // LateUpdate subtracts it from the camera position to keep the listener there.
        _audioOffset = _cameraTransform->Position() - listener->Position();
    }

    tapListener_ = TouchInput().AddListener([this](const Gesture& g) { OnTap(g); });
    // Looks the controller up on each call instead of capturing this, so the callback can stay
    // installed after the controller is gone and then returns nothing.
    TimeManager::MainCamera() = [] {
        CameraCtrl* ctrl = CameraCtrl::GetInstance();
        return ctrl ? ctrl->Pose() : std::nullopt;
    };
    started_ = true;
}

void CameraCtrl::OnRelease() {
    auto& events = EventManager::Get();
    events.OnCameraFocus.RemoveEventHandler(this, &CameraCtrl::OnCameraFocus);
    events.OnCameraSavePre.RemoveEventHandler(this, &CameraCtrl::OnCameraSavePre);
    events.OnCameraRecover.RemoveEventHandler(this, &CameraCtrl::OnCameraRecover);
    events.OnCameraStartFollow.RemoveEventHandler(this, &CameraCtrl::OnCameraStartFollow);
    events.OnCameraEndFollow.RemoveEventHandler(this, &CameraCtrl::OnCameraEndFollow);
    if (tapListener_) TouchInput().RemoveListener(tapListener_);
    tapListener_ = 0;
    // Whoever waits for a glide to end must not wait for a controller that is gone.
    if (started_) IsFocus() = false;
    started_ = false;
}

void CameraCtrl::OnTap(const Gesture& g) {
    if (g.kind != GestureKind::Tap) return;
    // A tap leaves the first-person view, but not before the timer that FirstPersonStep counts
    // down has run out.
    if (Global::IsFirstRole() && Global::FisrtRoleTimer() <= 0) Global::IsFirstRole() = false;
}

void CameraCtrl::OnCameraFocus(Vec3 worldPos, FocusPos focusPos, bool isZoom) {
    engine::Camera* cam = _mainCamera.Get();
    if (!cam) return;
    IsFocus() = true;
    const float a = cam->orthographicSize;
    // The size is changed just for the measurement: GroundPoint must answer for the zoom the glide
    // will end at. The old size is put back below, so nothing jumps.
    if (isZoom) cam->orthographicSize = FocusZoom;
    // Viewport height grows upward, so UP places the point at 65 percent of the screen height and
    // Down at 25 percent.
    const float v = focusPos == FocusPos::UP ? 0.65f : focusPos == FocusPos::Down ? 0.25f : 0.5f;
    const Vec3 g = GroundPoint({0.5f, v});
    // Shifts the camera by the distance from the ground point now at that spot to the wanted one:
    // 100 on the ground and 130 wanted means 30 further.
    _targetPosition = _cameraTransform->Position() + (worldPos - g);
    _targetPosition.y = Constant::Config::CAMERA_POSITION_Y;
    if (isZoom) {
        cam->orthographicSize = a;
        _targetSize = ClampSize(FocusZoom);
    }
    _timer = 0;
}

void CameraCtrl::OnCameraSavePre() {
    if (engine::Camera* cam = _mainCamera.Get()) _cameraPreSize = cam->orthographicSize;
}

void CameraCtrl::OnCameraRecover() {
    engine::Camera* cam = _mainCamera.Get();
    if (!cam) return;
    // Without the flag, LateUpdate would take the current size as its target and overwrite the one
    // set here. The position target is left as it is.
    IsFocus() = true;
    // Nothing saved: keep the zoom (a size of 0 could never be reached and the glide would not end).
    _targetSize = ClampSize(_cameraPreSize > 0 ? _cameraPreSize : cam->orthographicSize);
}

void CameraCtrl::OnCameraStartFollow(engine::Node* target) {
    if (!target || target->IsDestroyed()) return;
    _followTarget = target;
    _isFollowing = true;
}

// IsFocus is not cleared here; the glide under way runs to its last target and LateUpdate then
// clears it.
void CameraCtrl::OnCameraEndFollow() {
    _followTarget = nullptr;
    _isFollowing = false;
}

void CameraCtrl::SetFirstCameraShown(bool shown) {
    engine::Camera* fc = _firstCamera.Get();
    if (fc && fc->GetNode()->ActiveSelf() != shown) fc->GetNode()->SetActive(shown);
}

void CameraCtrl::FirstPersonStep(float dt) {
    Objects::Roles::Role* role = Global::FocusRole();
    if (!role || role->IsDestroyed()) {
        // Nobody to look through: back to the campus view.
        Global::IsFirstRole() = false;
        SetFirstCameraShown(false);
        return;
    }
    engine::Node* rn = role->GetNode();
    const Vec3 forward = rn->Forward();
    const Vec3 d = rn->Position() + Constant::Config::FIRST_ROLE_OFFSET() + forward * 2.f;
    const engine::Quat q = engine::Quat::LookRotation(forward, Vec3::Up());
    engine::Camera* fc = _firstCamera.Get();
    engine::Node* fn = fc ? fc->GetNode() : nullptr;

    // While the timer runs the camera is set straight onto the role's view; afterwards it eases
    // after it.
    if (Global::FisrtRoleTimer() > 0) {
        if (fn) {
            fn->SetPosition(d);
            fn->SetRotation(q);
        }
        Global::FisrtRoleTimer() -= dt;
    } else {
        Global::FisrtRoleTimer() = 0;
    }
    SetFirstCameraShown(true);
    // The target is renewed only after the role has moved more than 1 unit, so small steps do not
    // keep restarting the easing. Turning has its own threshold of 1 degree and its own timer.
    if (Vec3::Distance(d, _targetPosition) > 1) {
        _targetPosition = d;
        _timer = 0;
    }
    if (AngleDegrees(q, _targetRotation) > 1) {
        _targetRotation = q;
        _rotateTimer = 0;
    }
    // At 4 per second the blend factor reaches 1 after a quarter of a second.
    _timer += 4 * dt;
    _rotateTimer += 4 * dt;
    if (!fn) return;
    fn->SetPosition(Vec3::Lerp(fn->Position(), _targetPosition, std::min(_timer, 1.f)));
    fn->SetRotation(Blend(fn->Rotation(), _targetRotation, std::min(_rotateTimer, 1.f)));
    if (engine::Node* listener = AudioListener.Get()) listener->SetPosition(fn->Position());
}

void CameraCtrl::LateUpdate() {
    engine::Camera* cam = _mainCamera.Get();
    if (!started_ || !cam || !_pinch) return;
    const float dt = GetEngine().GetTime().deltaTime;

    if (Global::IsFirstRole()) {
        FirstPersonStep(dt);
        return;
    }
    SetFirstCameraShown(false);

    engine::Node* camNode = _cameraTransform.Get();
    if (_isFollowing && !_followTarget) _isFollowing = false;  // the followed node is gone
    if (_isFollowing) {
        // Renewing the focus each step resets _timer, so t stays at 4 * dt: at 60 frames per
        // second the camera covers about 7 percent of the remaining way per step.
        OnCameraFocus(_followTarget->Position(), FocusPos::Center, true);
    } else if (Vec3::Distance(_targetPosition, camNode->Position()) < 0.1f &&
               std::fabs(_targetSize - cam->orthographicSize) < 0.1f) {
        // Close enough counts as arrived: the camera snaps onto the target, and clearing IsFocus
        // lets drags work again.
        _timer = 0;
        IsFocus() = false;
        camNode->SetPosition(_targetPosition);
        _pinch->SetZoom(_targetSize);
        ReportMove();
        return;
    }

    if (!IsFocus()) {
        // With no glide the player's own zoom is the target; otherwise the easing below would pull
        // it back to an old size.
        _targetSize = cam->orthographicSize;
        WidenBounds(_targetSize);
        const float xL = GroundPoint({0, 1}).x;
        const float zT = GroundPoint({1, 1}).z;
        const float zB = GroundPoint({0, 0}).z;
        const float xR = GroundPoint({1, 0}).x;
        const Vec3 lo = _curBounds.Min();
        const Vec3 hi = _curBounds.Max();
        // Starts from where the camera is and adds just the correction. With a box from -50 to 50
        // and a view from -53 to 20, x grows by 3; a view from -60 to 70 is centred by moving -5.
        // A view inside the box keeps its place.
        Vec3 p = camNode->Position();
        // A view wider than the box on both sides would be pushed back and forth: centre it instead.
        if (xL < lo.x && xR > hi.x)
            p.x += (lo.x + hi.x) * 0.5f - (xL + xR) * 0.5f;
        else if (xL < lo.x)
            p.x += lo.x - xL;
        else if (xR > hi.x)
            p.x -= xR - hi.x;
        if (zB < lo.z && zT > hi.z)
            p.z += (lo.z + hi.z) * 0.5f - (zB + zT) * 0.5f;
        else if (zB < lo.z)
            p.z += lo.z - zB;
        else if (zT > hi.z)
            p.z -= zT - hi.z;
        _targetPosition = {p.x, Constant::Config::CAMERA_POSITION_Y, p.z};
    }

    _timer += dt * (_isFollowing ? 4.f : 2.f);
    // The step is taken from the current position, not from the start of the glide, with a factor
    // that grows by 2 per second, so the target is reached after half a second at the latest if
    // _timer is not reset.
    const float t = std::min(_timer, 1.f);
    Vec3 p = Vec3::Lerp(camNode->Position(), _targetPosition, t);
    p.y = Constant::Config::CAMERA_POSITION_Y;
    camNode->SetPosition(p);
    if (engine::Node* listener = AudioListener.Get()) listener->SetPosition(p - _audioOffset);
    // Zoom uses the same factor, so size and position arrive together.
    _pinch->SetZoom(_pinch->Zoom() + (_targetSize - _pinch->Zoom()) * t);
    ReportMove();
}

void CameraCtrl::ReportMove() {
    engine::Camera* cam = _mainCamera.Get();
    if (!cam) return;
    EventManager::Get().OnMoveCamera.BroadCastEvent();
}
