#pragma once
// The queue of a room or an item: slots laid along an authored polyline (its first node is the head)
// and the roles waiting, head first.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "world/RoleBase.h"

namespace engine {
class Node;
}

namespace Objects {

// One place in a queue: where the role stands and the direction it faces (towards the head).
struct QueuePoint {
    engine::Vec3 pos;
    engine::Vec3 dir;
    bool operator==(const QueuePoint&) const = default;
};

// Slots of a polyline P0 ... Pn-1: every segment of length d gives floor(d / 2) evenly spaced slots
// from its start, and the last node one more. A single node is an authoring error (logged with
// `ownerName`); it still gives one slot, facing the node's forward direction.
std::vector<QueuePoint> BuildQueueSlots(const std::vector<engine::Node*>& nodes,
                                        const std::string& ownerName);

class RoleQueue {
public:
    // A queue holds a role per slot and, for a moment, the one turned away.
    void SetSlots(std::vector<QueuePoint> slots) {
        _queuePoints = std::move(slots);
        _queueRoles.reserve(_queuePoints.size() + 1);
    }
    const std::vector<QueuePoint>& Slots() const { return _queuePoints; }

    // The role's slot by its place in the queue (a new role joins at the end). A role whose place is
    // past the last slot is taken out again: false with `point` all zeros.
    bool StartQueue(Roles::RoleBase* role, QueuePoint& point);
    void RemoveQueue(Roles::RoleBase* role);
    bool IsHead(const Roles::RoleBase* role) const;
    bool Empty() const;
    // The live roles, head first.
    std::vector<Roles::RoleBase*> Waiting() const;
    // Something the head waits for has changed (a point it may take came free).
    void WakeHead();

private:
    // Drops the roles gone; the ones behind a gap move up, so they are woken.
    void Prune();
    // Wakes the roles from place `from` on (their places have changed).
    void WakeFrom(size_t from);

    std::vector<QueuePoint> _queuePoints;
    // Weak, so that a role destroyed while waiting simply drops out.
    std::vector<engine::Ref<Roles::RoleBase>> _queueRoles;
};

}  // namespace Objects
