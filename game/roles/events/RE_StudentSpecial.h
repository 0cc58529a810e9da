#pragma once
// A student's part in a bad special event: stands at the event spot (or on a circle around it with
// the other students of the event), plays the event's action and waits to be released; then leaves
// the room it counts as in, and the school when it has no bed.
#include <functional>
#include <string>
#include <vector>

#include "foundation/Game.h"
#include "roles/events/RoleEvent.h"

namespace engine {
class Node;
}
namespace Objects {
class Building;
}
class SpecialBad;

namespace RE {

// What the routine needs of a running bad special event.
struct SpecialBadView {
    std::vector<Objects::Roles::Role*> _targetRoles;
    engine::Node* hannpenPoint = nullptr;
    Objects::Building* building = nullptr;
    // Animation of each action row, in row order.
    std::vector<std::string> actionAniNames;
};

class RE_StudentSpecial : public RoleEvent {
public:
    enum MetaEventName : int { DoNothing = 0, OutRoom = 1, OutSchool = 2 };

    static constexpr float kCircleRadius = 1.5f;

    explicit RE_StudentSpecial(Role* role);

    // The special-event manager answers what the routine needs of its event; unset (no special
    // events yet), the student stays where it stands.
    GAME_STATIC(std::function<SpecialBadView(const ::SpecialBad*)>, ViewOf)

    ::SpecialBad* SpecialBad = nullptr;

    void OnEnter() override;
    int GetEndName() override;
    void MoveNextTarget() override;

private:
    void PlaceAtEvent();
};

}  // namespace RE
