#pragma once
// Steps that point the hand at something and wait for the player's tap: a room of the campus or a
// control of the screens. The accepted tap acts once, through trigger(), then the guide moves on.
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "foundation/Constant.h"
#include "guide/GuideBase.h"

namespace engine {
class Node;
}
namespace Objects {
class Room;
}

namespace Guide {

// How the hand is turned and which way it pokes, by where the target lies in the viewport (x right,
// y up, both 0 … 1); the offset is in the same axes.
struct HandPose {
    float rotation = 0;
    engine::Vec2 pokeOffset;
};
HandPose HandPoseFor(engine::Vec2 viewport);

inline constexpr float kFingerGlideSeconds = 0.5f;
inline constexpr float kFingerPokeSeconds = 0.5f;

class TouchGuide : public GuideBase {
public:
    TouchTargetType targetType = TouchTargetType::Default;
    engine::Vec2 targetScreenPos;
    float targetTouchRange = 0;
    bool isFingerMoveEnd = false;
    // The overlay's size the screen points are given in (overlay units).
    engine::Vec2 _uiCamera;

    void Input(engine::Vec2 position) override;
    void Finish() override;
    void Tick(float dt) override;
    std::optional<engine::Vec2> WantedTap() const override;
    virtual void trigger() {}

protected:
    TouchGuide();
    // The common part once the target is known: the hand glides to it, then pokes.
    void ShowFinger();
    virtual bool Accepts(engine::Vec2 position) const = 0;
    // Radius of the mask's clear hole round the target.
    virtual float HoleRadius() const = 0;
    // Half the size of a rectangular hole instead (zero: round).
    virtual engine::Vec2 HoleHalfSize() const { return {0, 0}; }

private:
    HandPose _pose;
    bool _placed = false;  // the hand is shown
    engine::Vec2 _glideFrom;
    float _fingerTime = 0;
};

class RoomTouchGuide : public TouchGuide {
public:
    Constant::BuildingID _bId = Constant::BuildingID::Gate;
    int _bIdx = 0;
    int _rIdx = 0;
    engine::Ref<Objects::Room> _room;

    explicit RoomTouchGuide(const std::vector<std::string>& data);
    engine::Routine StartUp() override;
    void trigger() override;
    std::string KindName() const override { return "RoomTouch"; }

    // Where a world point is on the overlay through the main camera; nothing without a camera.
    static std::optional<engine::Vec2> OverlayPointOf(engine::Vec3 world);

protected:
    bool Accepts(engine::Vec2) const override { return true; }
    float HoleRadius() const override { return 90; }
};

}  // namespace Guide
