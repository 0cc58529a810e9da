#pragma once
// Walks to a room's door and in.
#include "roles/metaevents/MetaEvent.h"

namespace RE::MetaEvents {

class EnterRoom : public MetaEvent {
public:
    enum class Step : int { WalkToRoomDoor = 0, EnterRoom = 1 };
    explicit EnterRoom(Objects::Roles::Role* role);
    void OnExit() override;
    const char* KindName() const override { return "EnterRoom"; }
};

}  // namespace RE::MetaEvents
