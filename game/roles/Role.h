#pragma once
// A character of the campus: its routine (RoleEvent) picks meta events, the current meta event drives
// the body state machine and the walking agent. Students, staff and teachers derive from it.
//
// A role node: the Role, a CustomAI (and usually a NavAvoidance) on the role's node; the model is
// the node's first child and holds the Animator, the "Bip001/..." skeleton and the built-in carried
// objects ("Dj_..." children).
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavAvoidance.h"
#include "engine/scene/Node.h"
#include "engine/scene/Ref.h"
#include "foundation/Game.h"
#include "roles/fsm/FiniteStateMachine.h"
#include "world/RoleBase.h"

namespace RE {
class RoleEvent;
}
class SpecialBad;

namespace Objects::Roles {
class Role;
}

// The role's walking agent. Reports the end of a path that was set directly (no destination) to
// the role; arrival at a destination is checked by the role's frame update, or after the agent's move
// while the role sleeps on its walk.
class CustomAI : public engine::nav::NavAgent {
    ENGINE_COMPONENT(CustomAI)
public:
    engine::nav::NavAvoidance* RController = nullptr;
    Objects::Roles::Role* m_role = nullptr;

    float CurrentSpeed() const;
    void Awake() override;
    void Update() override;

protected:
    void OnTargetReached() override;
};

// Presentation and later-subsystem calls the body makes; each defaults to doing nothing. The view
// test defaults to the main camera's viewport, and answers true while there is no camera.
struct RoleHooks {
    std::function<bool(engine::Vec3)> IsInView;
    std::function<void(std::string_view, engine::Vec3, engine::Vec3)> PlayParticle;  // name, at, forward
    // Sounds of an action: prepare answers a handle (0 when the sound is unknown).
    std::function<int(std::string_view, engine::Node*, bool)> PrepareSound;  // name, at, loop
    std::function<void(int)> PlaySound;
    std::function<void(int)> StopSound;
    // One use of an item of this id is done (missions).
    std::function<void(int)> ItemUsed;
    // A spawn point for a role leaving the school (-1: any).
    std::function<engine::Node*(int)> SpawnerPoint;

    static RoleHooks& Get() { return GameStatic<RoleHooks>(); }
    static bool InView(engine::Vec3 p);
    static void Particle(std::string_view name, engine::Vec3 at,
                         engine::Vec3 forward = engine::Vec3::Forward()) {
        if (Get().PlayParticle) Get().PlayParticle(name, at, forward);
    }
};

namespace Objects::Roles {

class Role : public RoleBase {
    ENGINE_COMPONENT(Role)
public:
    static constexpr std::array<std::string_view, 3> bipPointSts{
        "Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 Neck/Bip001 L Clavicle/Bip001 L UpperArm/Bip001 L "
        "Forearm/Bip001 L Hand",
        "Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 Neck/Bip001 R Clavicle/Bip001 R UpperArm/Bip001 R "
        "Forearm/Bip001 R Hand",
        "Bip001/Bip001 Pelvis/Bip001 Spine"};
    static constexpr std::string_view NothingObj = "Dj_000";
    // Animator parameter id of "currentSpeed".
    static int CurrentSpeed;

    CustomAI* AI = nullptr;
    engine::anim::Animator* animator = nullptr;

    RE::RoleEvent* m_CurrentRE = nullptr;
    FSM::FiniteStateMachine m_FSM;

    std::string wishingAniName;
    bool isWishingChangeAni = false;

    // For staff: the customer being served, and whether serving it is finished.
    engine::Ref<Role> CheckRole;
    bool IsChecked = false;

    Constant::RoomID TargetRoomId = Constant::RoomID::BedRoom;
    bool IsInRoom = false;
    bool IsInSchool = false;

    // Carried objects by name, in the order they became known (built-in ones first).
    std::vector<std::pair<std::string, engine::Ref<engine::Node>>> InHandObjectDic;

    ~Role() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    virtual void Init();
    void SetRoomTarget(Constant::RoomID roomID) { TargetRoomId = roomID; }
    void SetRoleEvent(RE::RoleEvent* re);
    void TransitionToEvent(RE::RoleEvent* re);
    void PlayAni(std::string_view actionName);
    const std::string& GetWishingAniName() const { return wishingAniName; }
    void ReachedCurrentTargetNode();
    void SetObjectShow(std::string_view name);
    // The carried object shown (empty for none); asked by the body on every frame of a still role.
    const std::string& GetObjectShow() const;
    bool IsIdle() const;
    virtual void StartSE(SpecialBad* specialBad) {}
    virtual void EndSE() {}

    // Looks of a student on a toilet / in the shower; only Student has them.
    virtual void StartLianHong() {}
    virtual void EndLianHong() {}
    virtual void StartTuoYiFu() {}
    virtual void EndTuoYiFu() {}

    bool IsStudent() const { return RoleId == Constant::RoleID::XueSheng; }
    // The model: the role's first child (null without one).
    engine::Node* Model() const;
    engine::Vec3 Position() const;
    // Places the role (and its agent) at a position, dropping the agent's path.
    void PlaceAt(engine::Vec3 pos);
    void PlaceAt(engine::Vec3 pos, engine::Quat rot);
    // Turns the role to `rot` over `seconds`, then calls `done` (on a later frame; at once for 0).
    void TurnTo(engine::Quat rot, float seconds, std::function<void()> done);
    bool IsTurning() const { return turnTime_ > 0; }

    // --- Sleeping between frames ---
    // The role, its agent and its animator leave the frame until `due` (game seconds) or WakeRole.
    void SleepRole(double due);
    void WakeRole() override;
    // Every role of the campus: something any of them may be waiting on has changed (the hour, a
    // build, a level, a hire, a building's buff).
    static void WakeAll();
    // The body is still and holds its pose: not turning, no animation asked for, the agent standing,
    // the state looping with no switch pending.
    bool IsBodyStill() const;
    // A sleep during a quiet stretch of the routine: its clock runs on over the skipped frames.
    void OnWoken(uint64_t missedFrames) override;

    // --- Asleep on a walk ---
    // While the role walks and nothing but the walk is under way, the role leaves the frame and its
    // agent, after each move, asks what the role's frame update would have acted on (arriving, being
    // stuck, and what a subclass watches), waking it in the frame that update would have acted in.
    bool IsWalkSleeping() const { return walkSleep_; }
    // The agent's question after its move (the role's own update comes later in the frame).
    void WatchWalk();
    // At the end of a frame update: asleep on the walk when only the walk is under way.
    void TrySleepOnWalk();

    // Roles may sleep through quiet stretches (tests compare runs with it off).
    GAME_STATIC(bool, RestAllowed, true)

protected:
    // Asleep for `frames` frames of the current dt (nothing for a stretch too short to be worth it).
    void RestFor(uint64_t frames);
    // What a subclass's own part of the frame update would act on in this frame of a walk: false when
    // it would act. Reads without changing anything. The role's own part is the walk's.
    virtual bool WalkStaysQuiet() const { return true; }
    // What a frame's speed update does: nothing, drop the hurry flag, back to the normal speed, hurry.
    enum class SpeedChange { None, Settle, Normal, Hurry };
    // The change due for a role that is `settled` (no walk worth hurrying) or else on its way, `hurrying`
    // or not, at this minute of the hour.
    SpeedChange SpeedChangeFor(bool settled, bool hurrying, int minute) const;

private:
    void UpdateTurn(float dt);
    // The agent's speed into the animator's "currentSpeed".
    void ShowSpeed();
    engine::Node* AttachPoint(std::string_view code) const;

    engine::Quat turnFrom_, turnTo_;
    float turnTime_ = 0, turnElapsed_ = 0;
    std::function<void()> turnDone_;
    bool started_ = false;
    bool walkSleep_ = false;  // asleep on a walk, watched by the agent
    bool walkSlept_ = false;  // the last sleep was one on a walk: nothing to catch up on waking
    float shownSpeed_ = std::numeric_limits<float>::quiet_NaN();  // the speed last given the animator
};

}  // namespace Objects::Roles

// Called by animation events of a role model: ball games show their particles at the right hand.
class AnimationTriggerEvent : public engine::Component {
    ENGINE_COMPONENT(AnimationTriggerEvent)
public:
    std::string LeftHandPath =
        "Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 Neck/Bip001 L Clavicle/Bip001 L UpperArm/Bip001 L "
        "Forearm/Bip001 L Hand";
    std::string RightHandPath =
        "Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 Neck/Bip001 R Clavicle/Bip001 R UpperArm/Bip001 R "
        "Forearm/Bip001 R Hand/Bip001 R Finger0";

    void Start() override;
    void TriggerEvent(std::string_view name);

private:
    engine::Node* _leftHand = nullptr;
    engine::Node* _rightHand = nullptr;
};

// Forwards an animation event to whoever set `action` (the card-box opening).
class AniEventCallBack : public engine::Component {
    ENGINE_COMPONENT(AniEventCallBack)
public:
    std::function<void()> action;
    void AniEvent() {
        if (action) action();
    }
};

#include "roles/metaevents/MetaEvents.h"
