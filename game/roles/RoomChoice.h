#pragma once
// What idle students ask about room kinds every frame (is a room of the kind usable; may a student be
// sent to one), kept between frames. The answers change only with a build, a level-up, a hire or a
// dismissal, or a new campus; each of those calls Invalidate, and the next question works them out
// again.
#include <cstdint>
#include <vector>

#include "foundation/Constant.h"

namespace Objects {
class Room;
}

namespace RoomChoice {

// A built room of the kind, in a built building, with a bought item a student can start on.
bool HasUsableRoom(Constant::RoomType type);
// A usable room of the kind that a student may be sent to (one needing staff only with hires).
bool HasCandidateRoom(Constant::RoomType type);
// The rule behind HasCandidateRoom for one room.
bool IsCandidate(Constant::RoomType type, const Objects::Room& room);
// The rooms of the kind a student may be sent to: candidates, built, in a built building or in a
// dormitory (whose student picks its own), in the world's order, with their desk counts.
struct Sendable {
    Objects::Room* room = nullptr;
    int desks = 0;
};
const std::vector<Sendable>& SendableRooms(Constant::RoomType type);
void Invalidate();
// Raised by every Invalidate (tests read it).
uint64_t Serial();

}  // namespace RoomChoice
