/*
 * Sends a role out of the school: the walk out is its only step, and the routine ends with it.
 */
#include "roles/events/RE_Leave.h"

#include <memory>

#include "roles/Role.h"

namespace RE {

RE_Leave::RE_Leave(Role* role) : RoleEvent(role) {
    AddMetaEvent(OutSchool, std::make_unique<MetaEvents::OutSchool>(role));
}

void RE_Leave::OnEnter() {
    RoleEvent::OnEnter();
    role->TargetUid = 0;
    EnterEvent(OutSchool);
}

void RE_Leave::MoveNextTarget() {
    OnExit();
}

}  // namespace RE
