/*
 * Keeps the role idle with one step that repeats and never completes itself; it stays stoppable,
 * so a requested successor takes over at the next update.
 */
#include "roles/metaevents/DoNothing.h"

#include "roles/Role.h"

namespace RE::MetaEvents {

using FSM::StateName;
using Objects::Roles::Role;

DoNothing::DoNothing(Role* role, bool islasting) : MetaEvent(role, islasting) {
    _stepActions[0] = [this] { _isRepeat = true; };
}

void DoNothing::OnEnter() {
    _role->m_FSM.ChangeToState(StateName::Idle);
    MetaEvent::OnEnter();
    // Set after the base entry, which clears it.
    isCanStop = true;
}

}  // namespace RE::MetaEvents
