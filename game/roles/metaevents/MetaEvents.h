#pragma once
// Meta events: the atomic behaviours a routine strings together (walk into the school, into a room,
// queue, use an item, teach, work at a post, wander, leave a room, leave the school, stand still).
// Each is a small step machine; a walking step moves on when the role arrives, a lasting step when
// the routine completes it.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "engine/core/Math.h"
#include "engine/nav/NavPath.h"
#include "world/Queue.h"

namespace RE {
class RoleEvent;
}
namespace Objects {
class Item;
class Room;
namespace Roles {
class Role;
class Worker;
}  // namespace Roles
}  // namespace Objects

namespace RE::MetaEvents {

enum class MetaEventState : int { NoInit = 0, Running = 1, Ended = 2 };

class MetaEvent {
public:
    explicit MetaEvent(Objects::Roles::Role* role, bool islasting = true)
        : _isLasting(islasting), _role(role) {}
    virtual ~MetaEvent() = default;
    MetaEvent(const MetaEvent&) = delete;
    MetaEvent& operator=(const MetaEvent&) = delete;

    bool IsFailed = false;
    // The role performs the action at an item: the routine tests its end condition and may not be
    // changed meanwhile.
    bool IsActing = false;
    MetaEventState RunState = MetaEventState::NoInit;
    // May be interrupted now.
    bool isCanStop = false;

    virtual void OnEnter();
    virtual void OnUpdate();
    virtual void OnExit();
    virtual void OnTargetReached() { _isReachTarget = true; }
    virtual void NextStep();

    // Hands over to `metaEvent` (numbered `meName` in `curRE`): at once when forced or when this one is
    // not running (true), otherwise as soon as this one may stop (false).
    bool RunNextEvent(MetaEvent* metaEvent, RE::RoleEvent* curRE, int meName, bool isForce);
    void SetStepCompleted() { _isStepCompleted = true; }
    void SetActionLasting(bool lasting) { _isLasting = lasting; }

    int CurrentStep() const { return _step; }
    bool IsLasting() const { return _isLasting; }
    bool IsStepCompleted() const { return _isStepCompleted; }
    bool IsPreparingToNext() const { return _isPreParingToNext; }
    Objects::Roles::Role* GetRole() const { return _role; }
    // Name of the kind, for logs and state dumps.
    virtual const char* KindName() const = 0;

protected:
    // Runs step `step` when it exists (false otherwise).
    bool RunStep(int step);
    void HandOver();
    // An ended event hands over to the next one; a stoppable one asked to go ends first. True when it did.
    bool HandOverIfDue();
    // Walking steps: body to Walk, a prepared path (or a destination to search to), arrival needed.
    // A path that failed is replaced by a straight line to `goal`; without a goal the walk counts as
    // arrived. With `destinationIsEnd` the path's end becomes the destination (the role's own arrival
    // check), otherwise the destination is cleared and the agent's end-of-path report counts.
    void WalkAlong(const engine::nav::NavPath& path, std::optional<engine::Vec3> goal, bool destinationIsEnd);
    void WalkTo(engine::Vec3 destination);
    // Moves the role towards a queue slot: walk when the slot is more than 1 unit from the agent's
    // destination, else stand and turn to the slot's direction when more than 5 degrees off. True
    // when the role stands at its slot facing the right way.
    bool MoveToQueueSlot(const Objects::QueuePoint& slot);
    // Places the role at the walkable point nearest `pos`, with the switch particle when in view and
    // more than 1 unit away.
    void PlaceNearWalkable(engine::Vec3 pos);
    void SetAvoidance(bool enabled);
    void SetAvoidanceLayer(uint32_t bits);
    void SetConstrain(bool on);
    // A repeating step is done: the runner moves on next frame.
    void EndRepeatingStep();

    bool _isPreParingToNext = false;
    MetaEvent* _nextEvent = nullptr;
    RE::RoleEvent* _re = nullptr;
    int _nextMeName = 0;
    bool _isStepCompleted = false;
    bool _isNeedReachTarget = false;
    bool _isReachTarget = false;
    bool _isRepeat = false;
    bool _isLasting = true;
    int _step = 0;
    std::map<int, std::function<void()>> _stepActions;
    Objects::Roles::Role* _role = nullptr;
};

class DoNothing : public MetaEvent {
public:
    enum class Step : int { DoNothing = 0 };
    DoNothing(Objects::Roles::Role* role, bool islasting);
    void OnEnter() override;
    const char* KindName() const override { return "DoNothing"; }
};

class EnterSchool : public MetaEvent {
public:
    enum class Step : int { EnterSchool = 0 };
    explicit EnterSchool(Objects::Roles::Role* role);
    const char* KindName() const override { return "EnterSchool"; }
};

class EnterRoom : public MetaEvent {
public:
    enum class Step : int { WalkToRoomDoor = 0, EnterRoom = 1 };
    explicit EnterRoom(Objects::Roles::Role* role);
    void OnExit() override;
    const char* KindName() const override { return "EnterRoom"; }
};

class OutRoom : public MetaEvent {
public:
    enum class Step : int { WalkToRoomDoor = 0, OutRoom = 1 };
    explicit OutRoom(Objects::Roles::Role* role);
    bool IsHideObj = true;
    void OnEnter() override;
    void OnExit() override;
    const char* KindName() const override { return "OutRoom"; }

private:
    Objects::Room* _targetRoom = nullptr;
};

class OutSchool : public MetaEvent {
public:
    enum class Step : int { OutSchool = 0 };
    explicit OutSchool(Objects::Roles::Role* role);
    void OnExit() override;
    const char* KindName() const override { return "OutSchool"; }
};

class IdleWalk : public MetaEvent {
public:
    enum class Step : int { IdleWalk = 0, Stand = 1 };
    explicit IdleWalk(Objects::Roles::Role* role);
    void SetRandomPosition(engine::Vec3 center, float radius) {
        _center = center;
        _radius = radius;
    }
    void OnEnter() override;
    void OnUpdate() override;
    const char* KindName() const override { return "IdleWalk"; }

private:
    float _standTime = 2;
    float _standTimer = 0;
    bool _isWaiting = false;
    engine::Vec3 _prePosition;
    float _stopTimer = 0;
    engine::Vec3 _center;
    float _radius = 0;
};

class QueueInRoom : public MetaEvent {
public:
    explicit QueueInRoom(Objects::Roles::Role* role);
    void OnEnter() override;
    void OnExit() override;
    const char* KindName() const override { return "QueueInRoom"; }

private:
    Objects::Room* _targetRoom = nullptr;
};

class UseItem : public MetaEvent {
public:
    enum class Step : int { Queue = 0, WalkToItem = 1, UseItem = 2, StopUse = 3 };
    UseItem(Objects::Roles::Role* role, bool islasting);
    // Invoked when the role leaves a point it had taken.
    std::function<void()> _resetWorkAction;
    void OnEnter() override;
    void OnExit() override;
    const char* KindName() const override { return "UseItem"; }
    uint32_t TargetPointUid() const { return _targetPointUid; }

private:
    Objects::Item* _targetItem = nullptr;
    uint32_t _targetPointUid = 0;
    bool _isCanExit = true;
    bool _isUsingItem = false;
};

class ShangKe : public MetaEvent {
public:
    enum class Step : int { WalkToItem = 0, WalkToAct = 1, ShangKe = 2, StopUse = 3 };
    explicit ShangKe(Objects::Roles::Role* role);
    void OnEnter() override;
    const char* KindName() const override { return "ShangKe"; }

private:
    float _timer = 0;
    Objects::Item* _targetItem = nullptr;
};

class Work : public MetaEvent {
public:
    enum class Step : int { WalkToItem = 0, WalkToAct = 1, Idle = 2, Work = 3, StopUse = 4 };
    Work(Objects::Roles::Role* role, bool islasting);
    void OnEnter() override;
    void NextStep() override;
    const char* KindName() const override { return "Work"; }

private:
    float _timer = 0;
    float _idleTime = 0;
    Objects::Item* _targetItem = nullptr;
    Objects::Roles::Worker* _worker = nullptr;
    uint32_t _targetPointUid = 0;
};

}  // namespace RE::MetaEvents
