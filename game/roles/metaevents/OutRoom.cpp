/*
 * Takes a role out of a room in two walks, first to the door and then from inside to outside. The
 * room is resolved before the base OnEnter runs, because the first step reads it when choosing a
 * door.
 */
#include "roles/metaevents/OutRoom.h"

#include <string>

#include "roles/Role.h"
#include "roles/metaevents/MetaEventWorld.h"
#include "world/GameManager.h"
#include "world/PathManager.h"
#include "world/Room.h"

namespace RE::MetaEvents {

using Objects::Roles::Role;
using SeekDir = PathManager::SeekDir;

OutRoom::OutRoom(Role* role) : MetaEvent(role, true) {
    _stepActions[0] = [this] {
        SetAvoidanceLayer(4);
        // A student with a register point who is leaving the register room asks for door 0; every
        // other case passes -1.
        const bool firstDoor = _role->IsStudent() && _role->RegisterPointUid != 0 && _targetRoom &&
                               _targetRoom->id == Constant::RoomID::RegisterRoom;
        WalkAlong(PM() ? PM()->GetRoleRoomPath(_role, SeekDir::ToOut, firstDoor ? 0 : -1, Corners()) : kNoPath,
                  {}, false);
    };
    _stepActions[1] = [this] {
        if (IsHideObj) _role->SetObjectShow(std::string(Role::NothingObj));
        WalkAlong(PM() ? PM()->GetRoleRoomPath(_role, SeekDir::OutToIn, -1, Corners()) : kNoPath, {}, false);
        SetAvoidance(false);
    };
}

void OutRoom::OnEnter() {
    _targetRoom = GM() ? GM()->GetRoom(_role->TargetUid) : nullptr;
    if (_targetRoom) {
        _targetRoom->RemoveQueue(_role);
        // Whatever uid found the room, TargetUid now holds the room's own.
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

}  // namespace RE::MetaEvents
