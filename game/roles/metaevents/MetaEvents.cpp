/*
 * Holds the step runner together with the events built on it: standing idle, wandering, passing
 * the school gate and room doors, queueing, using an item and working at a post. Each constructor
 * fills a numbered step table. The base OnEnter runs step 0 at once, so fields that step reads
 * have to be set before the call. Steps report through the shared flags, and OnUpdate repeats or
 * advances accordingly. UseItem and Work meet over CheckRole, IsInPosition and IsChecked, which
 * link a served role with the one serving it.
 */
#include "roles/metaevents/MetaEvents.h"

#include <cmath>
#include <optional>

#include "config/ConfigRows.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "foundation/Global.h"
#include "roles/Role.h"
#include "roles/Spawner.h"
#include "roles/Worker.h"
#include "roles/events/RoleEvent.h"
#include "world/GameManager.h"
#include "world/Item.h"
#include "world/ItemPoint.h"
#include "world/PathManager.h"
#include "world/Room.h"

namespace RE::MetaEvents {

using engine::Vec3;
using FSM::StateName;
using Objects::Roles::Role;
using SeekDir = PathManager::SeekDir;

namespace {

constexpr float kNear = 1;         // arrival and placing distance
constexpr float kFaceDegrees = 5;  // a smaller turn is not worth making
constexpr float kTurnSeconds = 0.5f;

GameManager* GM() {
    return GameManager::GetInstance();
}
PathManager* PM() {
    return PathManager::GetInstance();
}

float Dt(const Role* role) {
    return role->GetEngine().GetTime().deltaTime;
}

// Yaw for a direction on the ground: +z gives 0 degrees and +x gives 90, since atan2 takes x
// first. The height of dir is ignored.
engine::Quat FacingOf(Vec3 dir) {
    return engine::Quat::Euler(0, std::atan2(dir.x, dir.z) * 57.2957795f, 0);
}

// Angle on the ground plane between the role's forward direction and `dir`.
float DegreesOff(const Role* role, Vec3 dir) {
    const Vec3 f = role->GetNode()->Forward();
    // Both headings lie within half a turn of zero, so their difference may reach nearly a full
    // turn: 100 minus -150 degrees is 250, wrapped to -110 and returned as 110.
    float a = std::atan2(dir.x, dir.z) - std::atan2(f.x, f.z);
    while (a > 3.14159265f) a -= 6.2831853f;
    while (a < -3.14159265f) a += 6.2831853f;
    return std::fabs(a) * 57.2957795f;
}

Objects::ItemPoint* PointOf(uint32_t uid) {
    return GM() ? GM()->GetPoint(uid) : nullptr;
}
Objects::Item* ItemOf(uint32_t uid) {
    return GM() ? GM()->GetItem(uid) : nullptr;
}

}  // namespace

// --- Step runner ---

void MetaEvent::OnEnter() {
    isCanStop = false;
    RunState = MetaEventState::Running;
    IsFailed = IsActing = false;
    _isPreParingToNext = _isStepCompleted = _isNeedReachTarget = _isReachTarget = _isRepeat = false;
    if (!_nextEvent) _nextEvent = this;
    _step = 0;
    // Follows the resets, because step 0 can already end the event, as UseItem does without an
    // item, and that result must survive.
    RunStep(0);
}

// Returns true whenever the caller must not go on with its step: the event is over, or it is ended
// here for a waiting successor. An event that may not stop keeps running with the request pending.
bool MetaEvent::HandOverIfDue() {
    if (RunState != MetaEventState::Running) {
        if (_isPreParingToNext) HandOver();
        return true;
    }
    if (isCanStop && _isPreParingToNext) {
        OnExit();
        HandOver();
        return true;
    }
    return false;
}

void MetaEvent::OnUpdate() {
    if (HandOverIfDue()) return;
    const bool arrived = !_isNeedReachTarget || _isReachTarget;
    if (_isRepeat) {
        if (arrived) RunStep(_step);
    } else if (arrived && _isStepCompleted) {
        // Completion and arrival are both needed: a step that sets _isStepCompleted to false, such
        // as the use of an item, holds until SetStepCompleted is called.
        NextStep();
    }
}

void MetaEvent::OnExit() {
    isCanStop = true;
    RunState = MetaEventState::Ended;
}

void MetaEvent::NextStep() {
    // The step number stays on the last step once the event is over.
    if (_stepActions.count(_step + 1)) {
        ++_step;
        RunStep(_step);
    } else {
        OnExit();
    }
}

bool MetaEvent::RunStep(int step) {
    auto it = _stepActions.find(step);
    if (it == _stepActions.end()) return false;
    _isReachTarget = false;
    it->second();
    return true;
}

void MetaEvent::HandOver() {
    _isPreParingToNext = false;
    MetaEvent* next = _nextEvent;
    if (!next) return;
    next->OnEnter();
    if (_re) _re->CurMEName = _nextMeName;
}

// Forced, this event is ended and the other entered in the same call, even if isCanStop is false.
// While running, the request is only stored for HandOverIfDue, and a second request overwrites the
// first. If this event is not running, the other is entered directly. curRE may be null; then no
// number is recorded.
bool MetaEvent::RunNextEvent(MetaEvent* metaEvent, RE::RoleEvent* curRE, int meName, bool isForce) {
    if (!metaEvent) return false;
    if (isForce) {
        OnExit();
        metaEvent->OnEnter();
        if (curRE) curRE->CurMEName = meName;
        return true;
    }
    if (RunState == MetaEventState::Running) {
        _nextEvent = metaEvent;
        _re = curRE;
        _nextMeName = meName;
        _isPreParingToNext = true;
        return false;
    }
    metaEvent->OnEnter();
    if (curRE) curRE->CurMEName = meName;
    return true;
}

// A path that is not Ok or has no points is replaced: with a goal by the line from the role to it,
// without one by an instant arrival, so that the step does not wait for a walk that never starts.
void MetaEvent::WalkAlong(const engine::nav::NavPath& path, std::optional<Vec3> goal, bool destinationIsEnd) {
    _role->m_FSM.TransitionToState(StateName::Walk);
    _isStepCompleted = true;
    _isNeedReachTarget = true;
    CustomAI* ai = _role->AI;
    if (!ai) return;
    std::vector<Vec3> points = path.points;
    if (!path.Ok() || points.empty()) {
        // A walk that cannot be planned goes straight; with nowhere to go it counts as arrived.
        if (!goal) {
            engine::Log::Warning("{}: 没有路径 {}", KindName(), engine::nav::ToString(path.status));
            ai->destination = Vec3::Zero();
            _isReachTarget = true;
            return;
        }
        points = {_role->Position(), *goal};
    }
    ai->destination = destinationIsEnd ? points.back() : Vec3::Zero();
    ai->SetPath(points);
}

void MetaEvent::WalkTo(Vec3 destination) {
    _role->m_FSM.TransitionToState(StateName::Walk);
    _isStepCompleted = true;
    _isNeedReachTarget = true;
    CustomAI* ai = _role->AI;
    if (!ai) return;
    ai->destination = destination;
    if (!ai->SearchPath()) ai->SetPath(std::vector<Vec3>{_role->Position(), destination});
}

// Called again by a repeating step until it returns true. Say the slot is 5 units from the agent's
// destination and faces +x: the first call starts the walk; the call after arrival finds a role
// facing +z 90 degrees off and starts the turn; the call after the turn finds the angle small
// enough and returns true.
bool MetaEvent::MoveToQueueSlot(const Objects::QueuePoint& slot) {
    CustomAI* ai = _role->AI;
    const Vec3 dest = ai ? ai->destination : _role->Position();
    if (Global::GetDistanceOnYPlane(slot.pos, dest) > kNear) {
        isCanStop = true;
        WalkTo(slot.pos);
        return false;
    }
    _role->m_FSM.TransitionToState(StateName::Idle);
    if (_role->IsTurning()) {
        _isNeedReachTarget = true;
        return false;
    }
    if (DegreesOff(_role, slot.dir) > kFaceDegrees) {
        _isNeedReachTarget = true;
        _role->TurnTo(FacingOf(slot.dir), kTurnSeconds, [this] { _isReachTarget = true; });
        return false;
    }
    isCanStop = true;
    _isNeedReachTarget = false;
    return true;
}

// The height of pos is kept, since only x and z are taken from the nearest point; if none is found
// the role goes to pos itself. The particle marks the place the role leaves, so the old position
// is read before PlaceAt.
void MetaEvent::PlaceNearWalkable(Vec3 pos) {
    const engine::nav::NearestPoint near = _role->GetEngine().GetNav().NearestWalkable(pos);
    Vec3 target = near.found ? Vec3(near.point.x, pos.y, near.point.z) : pos;
    const Vec3 old = _role->Position();
    if (RoleHooks::InView(old) && Global::GetDistanceOnYPlane(old, target) > kNear)
        RoleHooks::Particle("QieHuan", old);
    _role->PlaceAt(target);
}

void MetaEvent::SetAvoidance(bool enabled) {
    if (_role->AI && _role->AI->RController) _role->AI->RController->SetEnabled(enabled);
}

void MetaEvent::SetAvoidanceLayer(uint32_t bits) {
    if (_role->AI && _role->AI->RController) {
        _role->AI->RController->layer = bits;
        _role->AI->RController->collidesWith = bits;
    }
}

void MetaEvent::SetConstrain(bool on) {
    if (_role->AI) _role->AI->constrainInsideGraph = on;
}

// Leaves the step number alone; the next OnUpdate sees completion without a needed arrival and
// calls NextStep.
void MetaEvent::EndRepeatingStep() {
    _isRepeat = false;
    _isStepCompleted = true;
    _isNeedReachTarget = false;
}

// --- DoNothing ---

DoNothing::DoNothing(Role* role, bool islasting) : MetaEvent(role, islasting) {
    _stepActions[0] = [this] { _isRepeat = true; };
}

void DoNothing::OnEnter() {
    _role->m_FSM.ChangeToState(StateName::Idle);
    MetaEvent::OnEnter();
    isCanStop = true;
}

// --- EnterSchool ---

EnterSchool::EnterSchool(Role* role) : MetaEvent(role, true) {
    _stepActions[0] = [this] {
        PathManager* pm = PM();
        std::optional<Vec3> gate;
        engine::nav::NavPath path;
        if (pm && pm->Gate) {
            gate = pm->Gate->Position();
            path = pm->GetABPath(_role->Position(), *gate);
        }
        WalkAlong(path, gate, true);
        _role->IsInSchool = true;
    };
}

// --- EnterRoom ---

EnterRoom::EnterRoom(Role* role) : MetaEvent(role, true) {
    _stepActions[0] = [this] {
        // The walk to the door may be given up; step 1 takes this back, so that an ordinary
        // handover does not divert the role halfway through the door.
        isCanStop = true;
        SetAvoidanceLayer(8);
        WalkAlong(PM() ? PM()->GetRoleRoomPath(_role, SeekDir::ToIn, -1) : engine::nav::NavPath{}, {}, true);
    };
    _stepActions[1] = [this] {
        isCanStop = false;
        WalkAlong(PM() ? PM()->GetRoleRoomPath(_role, SeekDir::InToOut, -1) : engine::nav::NavPath{}, {},
                  false);
        _role->IsInRoom = true;
        SetAvoidance(false);
    };
}

// Runs for a forced end as well, so avoidance does not stay off after the event.
void EnterRoom::OnExit() {
    MetaEvent::OnExit();
    SetConstrain(true);
    SetAvoidance(true);
}

// --- OutRoom ---

OutRoom::OutRoom(Role* role) : MetaEvent(role, true) {
    _stepActions[0] = [this] {
        SetAvoidanceLayer(4);
        // A student holding a register point leaves the register room by index 0; every other case
        // passes -1.
        const bool firstDoor = _role->IsStudent() && _role->RegisterPointUid != 0 && _targetRoom &&
                               _targetRoom->id == Constant::RoomID::RegisterRoom;
        WalkAlong(
            PM() ? PM()->GetRoleRoomPath(_role, SeekDir::ToOut, firstDoor ? 0 : -1) : engine::nav::NavPath{},
            {}, false);
    };
    _stepActions[1] = [this] {
        if (IsHideObj) _role->SetObjectShow(std::string(Role::NothingObj));
        WalkAlong(PM() ? PM()->GetRoleRoomPath(_role, SeekDir::OutToIn, -1) : engine::nav::NavPath{}, {},
                  false);
        SetAvoidance(false);
    };
}

void OutRoom::OnEnter() {
    // Looked up before the base entry, because step 0 compares this room's id. The role also gives
    // up its place in the room's queue, and TargetUid then names the room itself.
    _targetRoom = GM() ? GM()->GetRoom(_role->TargetUid) : nullptr;
    if (_targetRoom) {
        _targetRoom->RemoveQueue(_role);
        _role->TargetUid = _targetRoom->Uid;
    }
    MetaEvent::OnEnter();
}

void OutRoom::OnExit() {
    MetaEvent::OnExit();
    _role->IsInRoom = false;
    SetConstrain(true);
    SetAvoidance(true);
}

// --- OutSchool ---

OutSchool::OutSchool(Role* role) : MetaEvent(role, true) {
    _stepActions[0] = [this] {
        engine::Node* spawn = nullptr;
        if (RoleHooks::Get().SpawnerPoint)
            spawn = RoleHooks::Get().SpawnerPoint(-1);
        else if (Spawner* sp = Spawner::GetInstance())
            spawn = sp->GetSpawnerPoint(-1);
        std::optional<Vec3> goal;
        engine::nav::NavPath path;
        if (spawn) {
            goal = spawn->Position();
            if (PM()) path = PM()->GetABPath(_role->Position(), *goal);
        }
        WalkAlong(path, goal, false);
        _role->IsInSchool = false;
    };
}

void OutSchool::OnExit() {
    // Bound to the exit and not to arrival, so a forced handover removes the role too.
    if (GM()) GM()->RemoveRole(_role);
    MetaEvent::OnExit();
}

// --- IdleWalk ---

IdleWalk::IdleWalk(Role* role) : MetaEvent(role, true) {
    _stepActions[0] = [this] {
        auto& rnd = _role->GetEngine().GetRandom();
        Vec3 p;
        do {
            // Redrawn until inside the unit ball, which keeps the spot within _radius of the
            // centre: (0.8, 0.7, 0) has a squared length of 1.13 and is rejected, while (0.6, 0.5,
            // 0.2) with radius 10 becomes (6, 0, 2).
            p = {rnd.Range(-1.f, 1.f), rnd.Range(-1.f, 1.f), rnd.Range(-1.f, 1.f)};
        } while (p.Dot(p) > 1);
        p = p * _radius;
        p.y = 0;
        Vec3 goal = _center + p;
        const auto near = _role->GetEngine().GetNav().NearestWalkable(goal);
        if (near.found) goal = near.point;
        WalkAlong(PM() ? PM()->GetABPath(_role->Position(), goal) : engine::nav::NavPath{}, goal, true);
    };
    _stepActions[1] = [this] {
        _role->m_FSM.TransitionToState(StateName::Idle);
        _isWaiting = true;
        _isStepCompleted = true;
        _isNeedReachTarget = false;
    };
}

// The timers and the position are set before the base entry, which starts the walk at once;
// isCanStop follows it, because the base clears it and wandering may be interrupted.
void IdleWalk::OnEnter() {
    _standTimer = 0;
    _stopTimer = 0;
    _isWaiting = false;
    _prePosition = _role->Position();
    MetaEvent::OnEnter();
    isCanStop = true;
}

void IdleWalk::OnUpdate() {
    if (HandOverIfDue()) return;
    const float dt = Dt(_role);
    if (_isWaiting) {
        _standTimer += dt;
        if (_standTimer >= _standTime) {
            _standTimer = 0;
            _isWaiting = false;
        }
        // Returns even in the frame the stand ends, so NextStep, which finds no further step and
        // ends the event, comes one update later.
        return;
    }
    const Vec3 pos = _role->Position();
    if (Vec3::Distance(pos, _prePosition) <= 0.1f) {
        _stopTimer = 0;
        _prePosition = pos;
    } else {
        _stopTimer += dt;
    }
    if (!_isStepCompleted) return;
    if (!_isNeedReachTarget || _isReachTarget || _stopTimer > 1) {
        _stopTimer = 0;
        NextStep();
    }
}

// --- QueueInRoom ---

QueueInRoom::QueueInRoom(Role* role) : MetaEvent(role, true) {
    // Runs again until the role is first in line and stands at its slot. A missing room or one
    // without slots ends the wait as failed at the next update; a refused place ends the event in
    // this call.
    _stepActions[0] = [this] {
        _isRepeat = true;
        SetAvoidance(false);
        if (!_targetRoom || _targetRoom->QueueSlots().empty()) {
            IsFailed = true;
            EndRepeatingStep();
            return;
        }
        Objects::QueuePoint slot;
        if (!_targetRoom->StartQueue(_role, slot)) {
            IsFailed = true;
            EndRepeatingStep();
            OnExit();
            return;
        }
        // Being first counts only once the role has arrived and turned, since MoveToQueueSlot is
        // tested first.
        if (MoveToQueueSlot(slot) && _targetRoom->IsFirstQueueRole(_role)) {
            IsFailed = false;
            EndRepeatingStep();
        }
    };
}

void QueueInRoom::OnEnter() {
    _targetRoom = GM() ? GM()->GetRoom(_role->TargetUid) : nullptr;
    MetaEvent::OnEnter();
}

// The place in the queue is kept here; OutRoom gives it up when the role leaves the room.
void QueueInRoom::OnExit() {
    MetaEvent::OnExit();
    SetAvoidance(true);
}

// --- UseItem ---

UseItem::UseItem(Role* role, bool islasting) : MetaEvent(role, islasting) {
    // Waits for a free point. An item without slots lets the role wait where it is; one with slots
    // moves it up the queue. In both cases the role must be first to take a point, and a free
    // point spares it the rest of the way to its slot.
    _stepActions[int(Step::Queue)] = [this] {
        _isRepeat = true;
        SetAvoidance(false);
        if (!_targetItem) {
            IsFailed = true;
            EndRepeatingStep();
            OnExit();
            return;
        }
        Objects::ItemPoint* free = nullptr;
        if (_targetItem->QueueSlots().empty()) {
            _isNeedReachTarget = false;
            if (_targetItem->IsHaveNoUsingPoint(_role->RoleId, free) &&
                _targetItem->IsFirstQueueRole(_role)) {
                // Keep the chosen point unless somebody else uses it meanwhile.
                Objects::ItemPoint* mine = PointOf(_targetPointUid);
                if (!mine || mine->isUsing) {
                    _targetPointUid = free->uid;
                    _role->TargetUid = free->uid;
                }
                EndRepeatingStep();
            }
            return;
        }
        Objects::QueuePoint slot;
        if (!_targetItem->StartQueue(_role, slot)) {
            IsFailed = true;
            EndRepeatingStep();
            OnExit();
            return;
        }
        IsFailed = false;
        if (_targetItem->IsHaveNoUsingPoint(_role->RoleId, free) && _targetItem->IsFirstQueueRole(_role)) {
            _targetPointUid = free->uid;
            _role->TargetUid = free->uid;
            EndRepeatingStep();
            return;
        }
        MoveToQueueSlot(slot);
    };
    _stepActions[int(Step::WalkToItem)] = [this] {
        isCanStop = false;
        _targetItem->RemoveQueue(_role);
        // From here on OnExit has a point to give back; before this it only leaves the queue.
        _isUsingItem = true;
        _targetItem->StartUsePoint(_targetPointUid);
        SetConstrain(false);
        engine::Node* walk = PM() ? PM()->GetRoleItemPoint(_role, SeekDir::ToIn) : nullptr;
        if (!walk) {
            // Falls back to the point's own walk node, or without a point to the role's node,
            // which makes it a walk to where the role already stands.
            Objects::ItemPoint* p = PointOf(_targetPointUid);
            walk = p ? p->walkPoint : _role->GetNode();
        }
        WalkTo(walk->Position());
    };
    _stepActions[int(Step::UseItem)] = [this] {
        _role->IsInPosition = true;
        if (Objects::ItemPoint* p = PointOf(_targetPointUid); p && p->actPoint) {
            const Vec3 pos = _role->Position(), act = p->actPoint->Position();
            if (RoleHooks::InView(pos) && Global::GetDistanceOnYPlane(pos, act) > kNear)
                RoleHooks::Particle("QieHuan", pos);
            _role->PlaceAt(act, p->actPoint->Rotation());
        }
        _targetItem->StartItemWork();
        IsActing = true;
        // Holds the step until SetStepCompleted is called. A lasting action plays meanwhile; a
        // one-shot one waits in Idle and is played by StopUse.
        _isStepCompleted = false;
        _isNeedReachTarget = false;
        _role->m_FSM.TransitionToState(_isLasting ? StateName::Work : StateName::Idle);
    };
    _stepActions[int(Step::StopUse)] = [this] {
        SetConstrain(true);
        SetAvoidance(true);
        if (Objects::ItemPoint* p = PointOf(_targetPointUid); p && p->actPoint)
            PlaceNearWalkable(p->actPoint->Position());
        if (_isLasting) {
            _role->IsInPosition = false;
            _isNeedReachTarget = false;
        } else {
            // Ends once the action has played: the state's exit runs the callback.
            _isCanExit = false;
            // While _isCanExit is false OnExit returns at once, so the event stays running until
            // the callback below has run.
            _isNeedReachTarget = true;
            if (_role->AI) _role->AI->destination = Vec3::Zero();
            _role->m_FSM.TransitionToState(StateName::Work, [this] {
                _role->IsInPosition = false;
                _isReachTarget = true;
                // Must come before OnExit, which would otherwise return without releasing the
                // point.
                _isCanExit = true;
                OnExit();
            });
        }
        IsActing = false;
        _isStepCompleted = true;
        _targetItem->EndItemWork();
        if (RoleHooks::Get().ItemUsed) RoleHooks::Get().ItemUsed(static_cast<int>(_targetItem->id));
    };
}

void UseItem::OnEnter() {
    _targetItem = ItemOf(_role->TargetUid);
    _targetPointUid = Global::IsPoint(_role->TargetUid) ? _role->TargetUid : 0;
    if (!_targetItem) engine::Log::Warning("UseItem: 目标不是物品 {}", _role->TargetUid);
    // Needed before the base entry, because the queue step may call OnExit when it fails.
    _isCanExit = true;
    _isUsingItem = false;
    MetaEvent::OnEnter();
    // A point known by now decides through its action's aniLoop whether the use is lasting;
    // otherwise the earlier setting stands.
    if (Objects::ItemPoint* p = PointOf(_targetPointUid); p && _targetItem)
        if (const auto* action = _targetItem->GetActionConifg(p->actPoint)) _isLasting = action->aniLoop;
}

// Leaves the queue, but frees the point only if one was taken, and only once. The role serving at
// that point is released from this one, so that its Work event can accept the next. TargetUid
// falls back to the room only while it still names the point, which preserves a target set
// meanwhile.
void UseItem::OnExit() {
    if (!_isCanExit) return;
    MetaEvent::OnExit();
    if (_targetItem) _targetItem->RemoveQueue(_role);
    if (_isUsingItem && _targetPointUid != 0) {
        _isUsingItem = false;
        if (GM()) {
            if (auto* staff = dynamic_cast<Role*>(GM()->GetOtherRole(_role->RoleId, _targetPointUid));
                staff && staff->CheckRole == _role) {
                staff->CheckRole = nullptr;
                staff->IsChecked = false;
            }
        }
        if (_targetItem) _targetItem->EndUsePoint(_targetPointUid);
        if (_role->TargetUid == _targetPointUid) _role->TargetUid = Global::GetRoomUid(_targetPointUid);
        if (_resetWorkAction) _resetWorkAction();
        _role->IsInPosition = false;
    }
}

// --- ShangKe ---

ShangKe::ShangKe(Role* role) : MetaEvent(role, true) {
    _stepActions[int(Step::WalkToItem)] = [this] {
        Objects::ItemPoint* p = PointOf(_role->TargetUid);
        std::optional<Vec3> goal;
        engine::nav::NavPath path;
        if (p && p->walkPoint) {
            goal = p->walkPoint->Position();
            if (PM()) path = PM()->GetABPath(_role->Position(), *goal);
        }
        WalkAlong(path, goal, false);
    };
    _stepActions[int(Step::WalkToAct)] = [this] {
        Objects::ItemPoint* p = PointOf(_role->TargetUid);
        if (p && p->actPoint) {
            _role->PlaceAt(p->actPoint->Position());
            // The turn has no callback and the step is complete at once, so the next step may
            // begin while the role still turns.
            _role->TurnTo(p->actPoint->Rotation(), kTurnSeconds, {});
            if (_targetItem) {
                if (uint32_t uid = _targetItem->GetPointUid(p->actPoint)) _role->TargetUid = uid;
            }
        }
        _isStepCompleted = true;
        _isNeedReachTarget = false;
    };
    _stepActions[int(Step::ShangKe)] = [this] {
        IsActing = true;
        // Holds the step until SetStepCompleted is called; no step here sets isCanStop, so an
        // ordinary handover waits until the event has ended.
        _isStepCompleted = false;
        _isNeedReachTarget = false;
        _role->m_FSM.TransitionToState(StateName::Work);
        if (_targetItem) _targetItem->StartItemWork();
    };
    _stepActions[int(Step::StopUse)] = [this] {
        if (Objects::ItemPoint* p = PointOf(_role->TargetUid); p && p->actPoint)
            PlaceNearWalkable(p->actPoint->Position());
        IsActing = false;
        _isStepCompleted = true;
        _isNeedReachTarget = false;
        if (_targetItem) _targetItem->EndItemWork();
    };
}

void ShangKe::OnEnter() {
    _timer = 0;
    _targetItem = ItemOf(_role->TargetUid);
    MetaEvent::OnEnter();
}

// --- Work ---

Work::Work(Role* role, bool islasting) : MetaEvent(role, islasting) {
    _stepActions[int(Step::WalkToItem)] = [this] {
        SetConstrain(true);
        engine::Node* walk = PM() ? PM()->GetRoleItemPoint(_role, SeekDir::ToIn) : nullptr;
        if (!walk) {
            Objects::ItemPoint* p = PointOf(_targetPointUid);
            walk = p && p->walkPoint ? p->walkPoint : _role->GetNode();
        }
        const Vec3 goal = walk->Position();
        // Already within 1 unit, the role is put on the spot without a path. The agent's
        // destination is set to that spot, because the step still waits for an arrival to be
        // reported.
        if (Global::GetDistanceOnYPlane(_role->Position(), goal) <= kNear) {
            _role->m_FSM.TransitionToState(StateName::Walk);
            _role->PlaceAt(goal);
            if (_role->AI) _role->AI->destination = goal;
            _isStepCompleted = true;
            _isNeedReachTarget = true;
        } else {
            WalkAlong(PM() ? PM()->GetABPath(_role->Position(), goal) : engine::nav::NavPath{}, goal, true);
        }
    };
    _stepActions[int(Step::WalkToAct)] = [this] {
        isCanStop = false;
        SetConstrain(false);
        if (Objects::ItemPoint* p = PointOf(_role->TargetUid); p && p->actPoint) {
            _role->PlaceAt(p->actPoint->Position(), p->actPoint->Rotation());
            if (_targetItem) {
                if (uint32_t uid = _targetItem->GetPointUid(p->actPoint)) {
                    _targetPointUid = uid;
                    _role->TargetUid = uid;
                }
            }
        }
        // The Idle step of a serving role tests this on its partner before it accepts it.
        _role->IsInPosition = true;
        _isStepCompleted = true;
        _isNeedReachTarget = false;
    };
    // The hub of the event, repeated until there is something to do. Off duty with nobody in
    // CheckRole it jumps to StopUse; a worker with IsToStudentWork set waits for a partner in
    // position; otherwise it goes on to Work. From here a requested handover may take place.
    _stepActions[int(Step::Idle)] = [this] {
        _isRepeat = true;
        _isNeedReachTarget = false;
        isCanStop = true;
        IsActing = false;
        const bool working = !_worker || _worker->IsWorking;
        if (!working && !_role->CheckRole) {
            _isRepeat = false;
            // Set by hand, because NextStep would lead on to Work.
            _step = int(Step::StopUse);
            RunStep(_step);
            return;
        }
        if (_worker && _worker->IsToStudentWork) {
            _role->m_FSM.TransitionToState(StateName::Idle);
            auto* other =
                GM() ? dynamic_cast<Role*>(GM()->GetOtherRole(_role->RoleId, _targetPointUid)) : nullptr;
            // The partner already held in CheckRole is passed over, so that it is not served
            // twice. UseItem::OnExit clears CheckRole when that role gives up its point, and the
            // next one is accepted.
            if (other && _role->CheckRole.Get() != other && other->IsInPosition) {
                _role->CheckRole = other;
                EndRepeatingStep();
            }
            return;
        }
        EndRepeatingStep();
    };
    _stepActions[int(Step::Work)] = [this] {
        IsActing = true;
        if (Objects::ItemPoint* p = PointOf(_targetPointUid); p && p->actPoint)
            _role->PlaceAt(p->actPoint->Position(), p->actPoint->Rotation());
        _role->m_FSM.TransitionToState(_isLasting ? StateName::Work : StateName::Idle);
        if (_targetItem) _targetItem->StartItemWork();
        _isStepCompleted = false;
        _isNeedReachTarget = false;
    };
    _stepActions[int(Step::StopUse)] = [this] {
        SetConstrain(true);
        if (Objects::ItemPoint* p = PointOf(_targetPointUid); p && p->actPoint)
            PlaceNearWalkable(p->actPoint->Position());
        // The room is derived from the point uid, or from TargetUid when there is no point, so
        // that the role no longer claims the point.
        _role->TargetUid = Global::GetRoomUid(_targetPointUid ? _targetPointUid : _role->TargetUid);
        IsActing = false;
        _isStepCompleted = true;
        _isNeedReachTarget = false;
        if (_targetItem) _targetItem->EndItemWork();
        if (_worker && !_worker->IsWorking) _role->RegisterPointUid = 0;
    };
}

void Work::OnEnter() {
    _timer = 0;
    _idleTime = 0;
    // Null for a role that is not a Worker; the Idle step then treats it as on duty.
    _worker = dynamic_cast<Objects::Roles::Worker*>(_role);
    _targetItem = ItemOf(_role->TargetUid);
    _targetPointUid = _role->TargetUid;
    MetaEvent::OnEnter();
}

// Closes the loop from Work back to Idle; StopUse is entered from the Idle step instead. A lasting
// action returns at once. A one-shot one plays first, and its callback, run when the Work state is
// left, returns to Idle.
void Work::NextStep() {
    if (_step != int(Step::Work)) {
        MetaEvent::NextStep();
        return;
    }
    auto backToIdle = [this] {
        _step = int(Step::Idle);
        RunStep(_step);
    };
    _role->IsChecked = true;
    if (_isLasting) {
        backToIdle();
        return;
    }
    IsActing = false;
    // Wait for the one action to play; the runner must not ask again meanwhile.
    _isStepCompleted = false;
    _role->m_FSM.TransitionToState(StateName::Work, backToIdle);
}

}  // namespace RE::MetaEvents
