/*
 * Runs a work session at an item point: walk to its walk point, snap onto its act point, work,
 * then step back near walkable ground. The walking, placing and stopping steps find the point
 * through the role's TargetUid, which the placing step may rewrite. StartItemWork and EndItemWork
 * sit in the last two steps, so ending the session has to go through StopUse.
 */
#include "roles/metaevents/ShangKe.h"

#include <optional>

#include "roles/Role.h"
#include "roles/metaevents/MetaEventWorld.h"
#include "world/Item.h"
#include "world/ItemPoint.h"
#include "world/PathManager.h"

namespace RE::MetaEvents {

using engine::Vec3;
using FSM::StateName;
using Objects::Roles::Role;

ShangKe::ShangKe(Role* role) : MetaEvent(role, true) {
    _stepActions[int(Step::WalkToItem)] = [this] {
        Objects::ItemPoint* p = PointOf(_role->TargetUid);
        std::optional<Vec3> goal;
        engine::nav::PathStatus status = kNoPath;
        if (p && p->walkPoint) {
            goal = p->walkPoint->Position();
            if (PM()) status = PM()->GetABPath(_role->Position(), *goal, Corners());
        }
        WalkAlong(status, goal, false);
    };
    _stepActions[int(Step::WalkToAct)] = [this] {
        Objects::ItemPoint* p = PointOf(_role->TargetUid);
        if (p && p->actPoint) {
            _role->PlaceAt(p->actPoint->Position());
            _role->TurnTo(p->actPoint->Rotation(), kTurnSeconds, {});
            if (_targetItem) {
                // A uid of 0 leaves the target alone; any other makes StopUse look up the point
                // actually stood on.
                if (uint32_t uid = _targetItem->GetPointUid(p->actPoint)) _role->TargetUid = uid;
            }
        }
        _isStepCompleted = true;
        _isNeedReachTarget = false;
    };
    _stepActions[int(Step::ShangKe)] = [this] {
        IsActing = true;
        // Nothing in this step marks it complete, so the work lasts until something outside the
        // step ends it.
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

}  // namespace RE::MetaEvents
