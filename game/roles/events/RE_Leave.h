#pragma once
// Leave the school: walk out to a spawn point, where the role is removed.
#include "roles/events/RoleEvent.h"

namespace RE {

class RE_Leave : public RoleEvent {
public:
    enum MetaEventName : int { OutSchool = 0 };

    explicit RE_Leave(Role* role);

    void OnEnter() override;
    int GetEndName() override { return OutSchool; }
    void MoveNextTarget() override;
};

}  // namespace RE
