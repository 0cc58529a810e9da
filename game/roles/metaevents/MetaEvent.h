#pragma once
// The base of the meta events, the atomic behaviours a routine strings together. Each is a small step
// machine; a walking step moves on when the role arrives, a lasting step when the routine completes it.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "foundation/Constant.h"
#include "engine/nav/NavPath.h"

namespace RE {
class RoleEvent;
}
namespace Objects {
namespace Roles {
class Role;
}  // namespace Roles
class Item;
struct QueuePoint;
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
    bool IsRepeating() const { return _isRepeat; }
    // Standing still with nothing to do until somebody else acts, which wakes it: behind somebody in a
    // queue until the queue moves, at the head of an item's queue until a point frees, at a post until
    // a customer comes.
    virtual bool IsWaitingForOthers() const { return false; }
    // Running with nothing to do until the role's walk arrives (its frame update only waits for that).
    virtual bool WaitsForArrival() const {
        return RunState == MetaEventState::Running && !_isPreParingToNext && _isNeedReachTarget && !_isReachTarget;
    }
    // The role is going away: it leaves the queue it stands in.
    virtual void OnRoleLeaving() {}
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
    // The path is the one a query wrote into Corners() and answered `status` for. A path that failed
    // is replaced by a straight line to `goal`; without a goal the walk counts as arrived. With
    // `destinationIsEnd` the path's end becomes the destination (the role's own arrival check),
    // otherwise the destination is cleared and the agent's end-of-path report counts.
    static constexpr engine::nav::PathStatus kNoPath = engine::nav::PathStatus::NoGraph;
    void WalkAlong(engine::nav::PathStatus status, std::optional<engine::Vec3> goal, bool destinationIsEnd);
    // Where a path query for WalkAlong writes its corners: the agent's spare buffer, emptied.
    std::vector<engine::Vec3>& Corners();
    void WalkTo(engine::Vec3 destination);
    // Moves the role towards a queue slot: walk when the slot is more than 1 unit from the agent's
    // destination, else stand and turn to the slot's direction when more than 5 degrees off. True
    // when the role stands at its slot facing the right way.
    bool MoveToQueueSlot(const Objects::QueuePoint& slot);
    // Places the role at the walkable point nearest `pos`, with the switch particle when in view and
    // more than 1 unit away.
    void PlaceNearWalkable(engine::Vec3 pos);
    // Wakes the roles at the item's points of other kinds than `kind` (a customer came or a worker
    // left: what the others wait for may have changed).
    static void WakeOthersAt(const Objects::Item& item, Constant::RoleID kind);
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
    // The step's last move to a queue slot found the role standing there, facing the right way.
    bool _atSlot = false;
    bool _isLasting = true;
    int _step = 0;
    std::map<int, std::function<void()>> _stepActions;
    Objects::Roles::Role* _role = nullptr;

private:
    std::vector<engine::Vec3> _corners;  // for a role without an agent
};

}  // namespace RE::MetaEvents
