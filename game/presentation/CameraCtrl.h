#pragma once
// The campus view: one tilted orthographic main camera at height 100 over the ground plane y = 0.
// The player pans it by dragging (DragCamera) and zooms it by pinching or the wheel (PinchCamera);
// CameraCtrl keeps the view inside the campus, glides to points other parts ask for, follows a
// role, runs the first-person debug view and restores each campus's stored view.
//
// Scene layout (one root node):
//   CameraCtrl {"type": "CameraCtrl", "StartPos": [x, y, z], "MaxExtand": 40,
//               "bounds": {"center": [..], "size": [..]},       // the campus box, local to the node
//               "camera": "Main Camera", "firstCamera": "FirstCamera", "AudioListener": "AudioListener"}
//     Main Camera: Camera (main), PinchCamera {"minZoom", "maxZoom", "sensitivity"},
//                  DragCamera {"sensitivity", "dampening", "inertia"}
//       FXCamera: Camera
//     FirstCamera (inactive): Camera (perspective, higher depth)
//     AudioListener
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/input/Gestures.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "foundation/Singleton.h"
#include "presentation/CameraFocusPos.h"
#include "time/TimeManager.h"

// Pinch zoom on a camera: its zoom value, kept within [minZoom, maxZoom], is the camera's
// orthographic size. Pinch factors above 1 zoom in (smaller size), toward the pinch centre: the ground
// under it stays under it, as in map programs.
class PinchZoom : public engine::Component {
    ENGINE_COMPONENT(PinchZoom)
public:
    float minZoom = 10;
    float maxZoom = 40;
    float sensitivity = 1;

    float Zoom() const { return zoom_; }
    // Clamped to the limits; the camera follows at once.
    void SetZoom(float zoom);
    float Clamp(float zoom) const;
    engine::Camera* GetCamera() const { return camera_.Get(); }

    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

protected:
    // Hands the zoom to the camera.
    virtual void ApplyZoom();

    engine::Ref<engine::Camera> camera_;

private:
    float zoom_ = 20;
    float pending_ = 1;  // product of the pinch factors since the last step
    engine::Vec2 centre_;  // screen point of the last of them
    engine::input::Gestures::ListenerId listener_ = 0;
};

// The main camera's pinch zoom; also sizes the effects camera of the "FXCamera" child like the
// main one.
class PinchCamera : public PinchZoom {
    ENGINE_COMPONENT(PinchCamera)
public:
    void Start() override;
    void Update() override;
    engine::Camera* FxCamera() const { return _fxCamera.Get(); }

protected:
    void ApplyZoom() override;

private:
    engine::Ref<engine::Camera> _fxCamera;
};

// Pans its camera by dragging: the ground point under the finger stays under it. Lets go with
// inertia. Does nothing while the controller glides (CameraCtrl::IsFocus).
class DragCamera : public engine::Component {
    ENGINE_COMPONENT(DragCamera)
public:
    float sensitivity = 1;
    float dampening = 6;  // per second, how fast the inertia dies out
    bool inertia = true;

    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    engine::Ref<engine::Camera> camera_;
    engine::input::Gestures::ListenerId listener_ = 0;
    bool dragging_ = false;
    engine::Vec2 from_, to_;  // screen points of the drag not applied yet
    bool hasDrag_ = false;
    engine::Vec3 velocity_;  // world units per second, after release
};

class CameraCtrl : public SceneSingleton<CameraCtrl> {
    ENGINE_COMPONENT(CameraCtrl)
public:
    using FocusPos = CameraFocusPos;

    // Zoom of a focus with zoom and of following.
    static constexpr float FocusZoom = 20;

    engine::Vec3 StartPos{145, 185, -200};
    float MaxExtand = 0;
    // The sound listener, kept on the ground below the view centre.
    engine::Ref<engine::Node> AudioListener;

    // The camera glides to a requested point; panning by drag is suspended.
    GAME_STATIC(bool, IsFocus, false)

    // Event handlers.
    void OnCameraFocus(engine::Vec3 worldPos, FocusPos focusPos, bool isZoom);
    void OnCameraSavePre();
    void OnCameraRecover();
    void OnCameraStartFollow(engine::Node* target);
    void OnCameraEndFollow();

    engine::Camera* MainCamera() const { return _mainCamera.Get(); }
    PinchZoom* Pinch() const { return _pinch.Get(); }
    const engine::Bounds& MinBounds() const { return _minBounds; }
    const engine::Bounds& CurBounds() const { return _curBounds; }
    engine::Vec3 TargetPosition() const { return _targetPosition; }
    float TargetSize() const { return _targetSize; }
    bool IsFollowing() const { return _isFollowing; }
    // Ground point of a viewport point of the main camera.
    engine::Vec3 GroundPoint(engine::Vec2 viewport) const;
    // What the clock stores: the camera's x, z and orthographic size.
    std::optional<TimeManager::CameraPose> Pose() const;
    // _curBounds = _minBounds widened for the orthographic size.
    void WidenBounds(float size);
    // The size kept within the pinch limits.
    float ClampSize(float size) const;

    void Deserialize(const nlohmann::json& fields) override;
    void Start() override;
    void LateUpdate() override;
    void OnRelease() override;

private:
    void FirstPersonStep(float dt);
    void SetFirstCameraShown(bool shown);
    void OnTap(const engine::input::Gesture& g);
    // Raises OnMoveCamera: every frame step, since what follows a moving target must follow each step.
    void ReportMove();

    std::string cameraPath_, firstCameraPath_, listenerPath_;
    std::optional<engine::Bounds> localBounds_;

    engine::Ref<engine::Camera> _mainCamera;
    engine::Ref<engine::Node> _cameraTransform;
    engine::Ref<engine::Camera> _firstCamera;
    engine::Bounds _minBounds;
    engine::Bounds _curBounds;
    engine::Vec3 _targetPosition;
    engine::Quat _targetRotation;
    engine::Vec3 _audioOffset;
    engine::Ref<PinchZoom> _pinch;
    float _cameraPreSize = 0;
    float _targetSize = 0;
    float _timer = 0;
    float _rotateTimer = 0;
    engine::Ref<engine::Node> _followTarget;
    bool _isFollowing = false;
    bool started_ = false;
    engine::input::Gestures::ListenerId tapListener_ = 0;
};
