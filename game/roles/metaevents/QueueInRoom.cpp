/*
 * Holds a role in a room's queue with one step that repeats until the role is at its slot and
 * first in line. Each pass asks the room for the slot again, so a changed slot is picked up on the
 * next pass.
 */
#include "roles/metaevents/QueueInRoom.h"

#include "roles/Role.h"
#include "roles/metaevents/MetaEventWorld.h"
#include "world/GameManager.h"
#include "world/Queue.h"
#include "world/Room.h"

namespace RE::MetaEvents {

using Objects::Roles::Role;

QueueInRoom::QueueInRoom(Role* role) : MetaEvent(role, true) {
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
        // MoveToQueueSlot stands first so that it runs on every pass; a role that is first but not
        // yet at its slot keeps repeating.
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

bool QueueInRoom::IsWaitingForOthers() const {
    // Only behind somebody: the head looks for a free item at every step.
    return RunState == MetaEventState::Running && _isRepeat && _atSlot && !_isPreParingToNext && _targetRoom &&
           !_targetRoom->IsFirstQueueRole(_role);
}

void QueueInRoom::OnRoleLeaving() {
    // OnExit does not dequeue, so the place outlives this event and has to be given up here.
    if (_targetRoom) _targetRoom->RemoveQueue(_role);
}

void QueueInRoom::OnExit() {
    MetaEvent::OnExit();
    SetAvoidance(true);
}

}  // namespace RE::MetaEvents
