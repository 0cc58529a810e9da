#pragma once
// Queues in a room until the role is first in line.
#include "roles/metaevents/MetaEvent.h"

namespace Objects {
class Room;
}

namespace RE::MetaEvents {

class QueueInRoom : public MetaEvent {
public:
    explicit QueueInRoom(Objects::Roles::Role* role);
    void OnEnter() override;
    void OnExit() override;
    const char* KindName() const override { return "QueueInRoom"; }
    bool IsWaitingForOthers() const override;
    void OnRoleLeaving() override;

private:
    Objects::Room* _targetRoom = nullptr;
};

}  // namespace RE::MetaEvents
