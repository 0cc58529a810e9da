#pragma once
// Walks out of the room the role is in, leaving its queue.
#include "roles/metaevents/MetaEvent.h"

namespace Objects {
class Room;
}

namespace RE::MetaEvents {

class OutRoom : public MetaEvent {
public:
    enum class Step : int { WalkToRoomDoor = 0, OutRoom = 1 };
    explicit OutRoom(Objects::Roles::Role* role);
    bool IsHideObj = true;
    void OnEnter() override;
    void OnExit() override;
    const char* KindName() const override { return "OutRoom"; }

private:
    Objects::Room* _targetRoom = nullptr;
};

}  // namespace RE::MetaEvents
