/*
 * Runs a worker's shift as a table of step lambdas, filled in the constructor and picked by _step.
 * The worker walks to the item, is placed on the act point, then goes between Idle and Work until
 * it is off duty with no CheckRole left, when Idle jumps to StopUse. OnEnter fixes the item and
 * point that the steps share. Worker and customer signal through CheckRole, IsChecked and
 * WakeRole: Idle picks the customer up, and NextStep marks the check done and wakes it again.
 */
#include "roles/metaevents/Work.h"

#include "foundation/Global.h"
#include "roles/Role.h"
#include "roles/Worker.h"
#include "roles/metaevents/MetaEventWorld.h"
#include "world/GameManager.h"
#include "world/Item.h"
#include "world/ItemPoint.h"
#include "world/PathManager.h"

namespace RE::MetaEvents {

using engine::Vec3;
using FSM::StateName;
using Objects::Roles::Role;
using SeekDir = PathManager::SeekDir;

Work::Work(Role* role, bool islasting) : MetaEvent(role, islasting) {
    _stepActions[int(Step::WalkToItem)] = [this] {
        SetConstrain(true);
        // The path manager's choice comes first, then the walk point of the target point, then the
        // role's own node.
        engine::Node* walk = PM() ? PM()->GetRoleItemPoint(_role, SeekDir::ToIn) : nullptr;
        if (!walk) {
            Objects::ItemPoint* p = PointOf(_targetPointUid);
            walk = p && p->walkPoint ? p->walkPoint : _role->GetNode();
        }
        const Vec3 goal = walk->Position();
        // A role within kNear of the goal is snapped onto it without a path, and its AI
        // destination is moved too, so that it does not keep an older one.
        if (Global::GetDistanceOnYPlane(_role->Position(), goal) <= kNear) {
            _role->m_FSM.TransitionToState(StateName::Walk);
            _role->PlaceAt(goal);
            if (_role->AI) _role->AI->destination = goal;
            _isStepCompleted = true;
            _isNeedReachTarget = true;
        } else {
            WalkAlong(PM() ? PM()->GetABPath(_role->Position(), goal, Corners()) : kNoPath, goal, true);
        }
    };
    _stepActions[int(Step::WalkToAct)] = [this] {
        isCanStop = false;
        SetConstrain(false);
        if (Objects::ItemPoint* p = PointOf(_role->TargetUid); p && p->actPoint) {
            _role->PlaceAt(p->actPoint->Position(), p->actPoint->Rotation());
            // TargetUid may by now name another point than the one OnEnter stored, so the uid is
            // read back from the act point; a zero answer keeps the stored one.
            if (_targetItem) {
                if (uint32_t uid = _targetItem->GetPointUid(p->actPoint)) {
                    _targetPointUid = uid;
                    _role->TargetUid = uid;
                }
            }
        }
        _role->IsInPosition = true;
        _isStepCompleted = true;
        _isNeedReachTarget = false;
    };
    _stepActions[int(Step::Idle)] = [this] {
        _isRepeat = true;
        _isNeedReachTarget = false;
        isCanStop = true;
        IsActing = false;
        // A role that is not a Worker has no shift to end and counts as working.
        const bool working = !_worker || _worker->IsWorking;
        if (!working && !_role->CheckRole) {
            _isRepeat = false;
            _step = int(Step::StopUse);
            RunStep(_step);
            return;
        }
        if (_worker && _worker->IsToStudentWork) {
            _role->m_FSM.TransitionToState(StateName::Idle);
            // CheckRole is set before the wake-up. From then on NewCustomer passes over this role,
            // so the same customer is not picked twice in a row.
            if (Role* other = NewCustomer()) {
                _role->CheckRole = other;
                other->WakeRole();  // it waits for the worker's check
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
        // A lasting event plays Work from here; otherwise the role stays in Idle and NextStep
        // plays the action once.
        _role->m_FSM.TransitionToState(_isLasting ? StateName::Work : StateName::Idle);
        if (_targetItem) _targetItem->StartItemWork();
        _isStepCompleted = false;
        _isNeedReachTarget = false;
    };
    _stepActions[int(Step::StopUse)] = [this] {
        SetConstrain(true);
        if (Objects::ItemPoint* p = PointOf(_targetPointUid); p && p->actPoint)
            PlaceNearWalkable(p->actPoint->Position());
        // With a point uid of 0 the room is derived from the role's current TargetUid instead.
        _role->TargetUid = Global::GetRoomUid(_targetPointUid ? _targetPointUid : _role->TargetUid);
        IsActing = false;
        _isStepCompleted = true;
        _isNeedReachTarget = false;
        if (_targetItem) {
            _targetItem->EndItemWork();
            WakeOthersAt(*_targetItem, _role->RoleId);  // customers waiting for the worker's check
        }
        if (_worker && !_worker->IsWorking) _role->RegisterPointUid = 0;
    };
}

Role* Work::NewCustomer() const {
    auto* other = GM() ? dynamic_cast<Role*>(GM()->GetOtherRole(_role->RoleId, _targetPointUid)) : nullptr;
    // A role still on its way to the point does not count until IsInPosition is set.
    if (other && _role->CheckRole.Get() != other && other->IsInPosition) return other;
    return nullptr;
}

bool Work::IsWaitingForOthers() const {
    // A customer taking its place wakes the worker (UseItem); the end of the shift comes with the hour
    // or a dismissal, and both wake it too.
    return RunState == MetaEventState::Running && _step == int(Step::Idle) && _isRepeat && !_isPreParingToNext &&
           _worker && _worker->IsToStudentWork && _worker->IsWorking && !NewCustomer();
}

void Work::OnEnter() {
    _timer = 0;
    _idleTime = 0;
    _worker = dynamic_cast<Objects::Roles::Worker*>(_role);
    _targetItem = ItemOf(_role->TargetUid);
    _targetPointUid = _role->TargetUid;
    MetaEvent::OnEnter();
}

void Work::NextStep() {
    // Work loops back to Idle instead of going on to StopUse; the other steps keep the base order.
    if (_step != int(Step::Work)) {
        MetaEvent::NextStep();
        return;
    }
    auto backToIdle = [this] {
        _step = int(Step::Idle);
        RunStep(_step);
    };
    _role->IsChecked = true;
    // The customer waits for this check.
    if (Role* customer = _role->CheckRole.Get()) customer->WakeRole();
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
