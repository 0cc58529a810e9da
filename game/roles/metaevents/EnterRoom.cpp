/*
 * Brings the role into a room in two walks: one to the door that may be interrupted, and one
 * inside during which a requested handover has to wait.
 */
#include "roles/metaevents/EnterRoom.h"

#include "roles/Role.h"
#include "roles/metaevents/MetaEventWorld.h"
#include "world/PathManager.h"

namespace RE::MetaEvents {

using Objects::Roles::Role;
using SeekDir = PathManager::SeekDir;

EnterRoom::EnterRoom(Role* role) : MetaEvent(role, true) {
    _stepActions[0] = [this] {
        isCanStop = true;
        SetAvoidanceLayer(8);
        WalkAlong(PM() ? PM()->GetRoleRoomPath(_role, SeekDir::ToIn, -1, Corners()) : kNoPath, {}, true);
    };
    _stepActions[1] = [this] {
        isCanStop = false;
        WalkAlong(PM() ? PM()->GetRoleRoomPath(_role, SeekDir::InToOut, -1, Corners()) : kNoPath, {}, false);
        _role->IsInRoom = true;
        // Off for the walk inside; OnExit turns it on again, also after a forced handover.
        SetAvoidance(false);
    };
}

void EnterRoom::OnExit() {
    MetaEvent::OnExit();
    SetConstrain(true);
    SetAvoidance(true);
}

}  // namespace RE::MetaEvents
