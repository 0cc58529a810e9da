#pragma once
// The part of a character that the world reads and writes: its kind, what it is heading for, its own
// point (a student's bed, a staff member's post) and whether it stands at its act spot. The
// character classes derive from it; the roster and the queues hold it.
#include <cstdint>

#include "engine/scene/Component.h"
#include "foundation/Constant.h"

namespace Objects::Roles {

class RoleBase : public engine::Component {
public:
    ~RoleBase() override;

    Constant::RoleID RoleId = Constant::RoleID::EveryOne;
    // Uid of the room, item or item point the role is heading for or using.
    uint32_t TargetUid = 0;
    // A point the role is to use next.
    uint32_t WishTargetUid = 0;
    // The role's own point; 0 for none.
    uint32_t RegisterPointUid = 0;
    bool IsInPosition = false;
    // Taken off the roster: the role goes at the end of the frame (and leaves its queue then).
    bool IsLeaving = false;

    // Staff answer true with the building they work in.
    virtual bool GetWorkBuilding(Constant::BuildingID& bId, int& bIdx) const { return false; }
    // Something the role may be waiting on has changed: a sleeping role runs again.
    virtual void WakeRole() {}
};

}  // namespace Objects::Roles
