/*
 * Takes a role through using an item: wait for a free point, walk to it, act on it, then step off.
 * The queue step settles the point in _targetPointUid, which the later steps and OnExit work from.
 * Once the walk starts, _isUsingItem records that the point is taken, and OnExit relies on it to
 * give the point back once. A use that does not last plays its action at the end, with _isCanExit
 * holding the exit back until it finishes.
 */
#include "roles/metaevents/UseItem.h"

#include "config/ConfigRows.h"
#include "engine/core/Log.h"
#include "foundation/Global.h"
#include "roles/Role.h"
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

UseItem::UseItem(Role* role, bool islasting) : MetaEvent(role, islasting) {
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
        // With no queue slots the role has nowhere to line up, so it repeats on the spot until a
        // point is free and it is first.
        if (_targetItem->QueueSlots().empty()) {
            _isNeedReachTarget = false;
            if (_targetItem->IsHaveNoUsingPoint(_role->RoleId, free) &&
                _targetItem->IsFirstQueueRole(_role)) {
                // Keep the chosen point unless somebody else uses it meanwhile.
                Objects::ItemPoint* mine = PointOf(_targetPointUid);
                // If the role came for point A and the search returns B, it still goes to A as
                // long as A is not in use.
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
        // Checked before any move to the slot, so a role at the head goes straight to a free point
        // without reaching its slot first.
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
        // The queue place is given up and the point marked as used in the same step, before the
        // walk, so the point is held while the role is still on its way.
        _targetItem->RemoveQueue(_role);
        _isUsingItem = true;
        _targetItem->StartUsePoint(_targetPointUid);
        SetConstrain(false);
        engine::Node* walk = PM() ? PM()->GetRoleItemPoint(_role, SeekDir::ToIn) : nullptr;
        if (!walk) {
            Objects::ItemPoint* p = PointOf(_targetPointUid);
            // When the uid yields no point, the role's own node becomes the goal and it stays
            // where it stands.
            walk = p ? p->walkPoint : _role->GetNode();
        }
        WalkTo(walk->Position());
    };
    _stepActions[int(Step::UseItem)] = [this] {
        _role->IsInPosition = true;
        WakeOthersAt(*_targetItem, _role->RoleId);  // staff waiting for a customer
        if (Objects::ItemPoint* p = PointOf(_targetPointUid); p && p->actPoint) {
            const Vec3 pos = _role->Position(), act = p->actPoint->Position();
            // Must come before PlaceAt: the effect belongs at the old position, and only for a
            // visible jump longer than kNear.
            if (RoleHooks::InView(pos) && Global::GetDistanceOnYPlane(pos, act) > kNear)
                RoleHooks::Particle("QieHuan", pos);
            _role->PlaceAt(act, p->actPoint->Rotation());
        }
        _targetItem->StartItemWork();
        IsActing = true;
        _isStepCompleted = false;
        _isNeedReachTarget = false;
        // A lasting use enters Work now and stays there; any other idles here and plays Work in
        // StopUse.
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
            _isNeedReachTarget = true;
            if (_role->AI) _role->AI->destination = Vec3::Zero();
            // The callback sets _isCanExit before calling OnExit, which would otherwise return at
            // once. It captures this, so the event must still exist when the Work state exits.
            _role->m_FSM.TransitionToState(StateName::Work, [this] {
                _role->IsInPosition = false;
                _isReachTarget = true;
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

bool UseItem::IsWaitingForOthers() const {
    if (RunState != MetaEventState::Running || _step != int(Step::Queue) || !_isRepeat || !_atSlot ||
        _isPreParingToNext || !_targetItem || _targetItem->QueueSlots().empty())
        return false;
    // Behind somebody until the queue moves; at the head until a point of the item frees.
    Objects::ItemPoint* free = nullptr;
    // At the head the role still counts as waiting while every point is taken.
    return !_targetItem->IsFirstQueueRole(_role) || !_targetItem->IsHaveNoUsingPoint(_role->RoleId, free);
}

void UseItem::OnRoleLeaving() {
    if (_targetItem) _targetItem->RemoveQueue(_role);
}

void UseItem::OnEnter() {
    _targetItem = ItemOf(_role->TargetUid);
    // 0 means no particular point was asked for, which leaves the choice to the queue step.
    _targetPointUid = Global::IsPoint(_role->TargetUid) ? _role->TargetUid : 0;
    if (!_targetItem) engine::Log::Warning("UseItem: 目标不是物品 {}", _role->TargetUid);
    _isCanExit = true;
    _isUsingItem = false;
    MetaEvent::OnEnter();
    if (Objects::ItemPoint* p = PointOf(_targetPointUid); p && _targetItem)
        if (const auto* action = _targetItem->GetActionConifg(p->actPoint)) _isLasting = action->aniLoop;
}

void UseItem::OnExit() {
    // While a one-off action plays, exit requests are dropped; the callback's own call is the one
    // that gets through.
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
        // Falls back to the room only if the target is still the used point, so a new target set
        // in the meantime survives.
        if (_role->TargetUid == _targetPointUid) _role->TargetUid = Global::GetRoomUid(_targetPointUid);
        if (_resetWorkAction) _resetWorkAction();
        _role->IsInPosition = false;
    }
}

}  // namespace RE::MetaEvents
