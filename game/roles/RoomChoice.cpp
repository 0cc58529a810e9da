/*
 * Keeps the answers to per-kind room questions in one GameStatic table, so a repeated question
 * costs a lookup instead of a scan of the rooms. A question goes through Kept, which drops
 * everything if the GameManager has changed, then fills its slot if that is still unknown.
 * Invalidate only marks slots unknown; the work is done by the next question.
 */
#include "roles/RoomChoice.h"

#include <algorithm>
#include <array>

#include "foundation/Game.h"
#include "foundation/Global.h"
#include "roles/Student.h"
#include "world/Building.h"
#include "world/GameManager.h"
#include "world/Room.h"

namespace RoomChoice {

using Constant::RoomType;
using Objects::Room;

namespace {

constexpr size_t kKinds = 32;  // room kinds are numbered below this
// Unknown is apart from No so that a negative answer is kept too and not worked out again.
enum Answer : int8_t { Unknown = -1, No = 0, Yes = 1 };

// Forget leaves the sendable vectors filled; sendableKnown alone says whether one may be read. It
// leaves serial alone too, so the number only goes up.
struct Answers {
    uint64_t serial = 1;
    const GameManager* world = nullptr;  // a new campus brings a new world
    std::array<int8_t, kKinds> usable{}, candidate{};
    std::array<bool, kKinds> sendableKnown{};
    std::array<std::vector<Sendable>, kKinds> sendable;
    Answers() { Forget(); }
    void Forget() {
        usable.fill(Unknown);
        candidate.fill(Unknown);
        sendableKnown.fill(false);
    }
};

// A null GameManager counts as a world of its own: answers given before one exists are dropped
// when it appears.
Answers& Kept() {
    Answers& a = GameStatic<Answers>();
    GameManager* gm = GameManager::GetInstance();
    if (a.world != gm) {
        a.world = gm;
        a.Forget();
        ++a.serial;
    }
    return a;
}

bool WorkOutUsable(RoomType type) {
    GameManager* gm = GameManager::GetInstance();
    if (!gm) return false;
    const auto& rooms = gm->RoomsOfType(type);
    return std::any_of(rooms.begin(), rooms.end(),
                       [](const Room* r) { return Objects::Roles::Student::IsUsableRoom(*r); });
}

bool WorkOutCandidate(RoomType type) {
    GameManager* gm = GameManager::GetInstance();
    if (!gm) return false;
    const auto& rooms = gm->RoomsOfType(type);
    return std::any_of(rooms.begin(), rooms.end(), [type](const Room* r) { return IsCandidate(type, *r); });
}

bool Ask(std::array<int8_t, kKinds> Answers::*table, RoomType type, bool (*workOut)(RoomType)) {
    const auto i = static_cast<size_t>(type);
    // A kind beyond the tables is worked out on each call. A negative value becomes a huge size_t
    // and ends up here as well, so the index stays in range.
    if (i >= kKinds) return workOut(type);
    int8_t& a = (Kept().*table)[i];
    if (a == Unknown) a = workOut(type) ? Yes : No;
    return a == Yes;
}

}  // namespace

// For a kind that needs staff, one entry in the building's workers list is enough, whatever its
// role and whether or not that worker is on duty.
bool IsCandidate(RoomType type, const Room& room) {
    if (!Objects::Roles::Student::IsUsableRoom(room)) return false;
    if (!Global::IsNeedWorker(type)) return true;
    const Objects::Building* b = room.GetParent();
    const auto* data = b ? b->Data() : nullptr;
    return data && !data->workers.empty();
}

namespace {

void WorkOutSendable(RoomType type, std::vector<Sendable>& out) {
    out.clear();
    GameManager* gm = GameManager::GetInstance();
    if (!gm) return;
    for (Room* room : gm->RoomsOfType(type)) {
        if (!IsCandidate(type, *room)) continue;
        const Objects::Building* b = room->GetParent();
        if (!b || !room->IsBuilt) continue;
        // A dormitory room passes on its own IsBuilt; for other buildings the building must be
        // built as well.
        if (b->id == Constant::BuildingID::Dormitory || b->IsBuilt) out.push_back({room, room->GetKeZhuoCount()});
    }
}

}  // namespace

const std::vector<Sendable>& SendableRooms(RoomType type) {
    const auto i = static_cast<size_t>(type);
    if (i >= kKinds) {
        // Overwritten by the next call for such a kind, so the caller must not hold the reference
        // across calls.
        static thread_local std::vector<Sendable> unkept;
        WorkOutSendable(type, unkept);
        return unkept;
    }
    Answers& a = Kept();
    if (!a.sendableKnown[i]) {
        WorkOutSendable(type, a.sendable[i]);
        a.sendableKnown[i] = true;
    }
    return a.sendable[i];
}

bool HasUsableRoom(RoomType type) {
    return Ask(&Answers::usable, type, WorkOutUsable);
}

bool HasCandidateRoom(RoomType type) {
    return Ask(&Answers::candidate, type, WorkOutCandidate);
}

void Invalidate() {
    Answers& a = GameStatic<Answers>();
    a.Forget();
    ++a.serial;
}

// Does not look at the world: after a change of GameManager the number rises only with the next
// question.
uint64_t Serial() {
    return GameStatic<Answers>().serial;
}

}  // namespace RoomChoice
