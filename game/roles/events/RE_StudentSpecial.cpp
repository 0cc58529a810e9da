/*
 * Holds a student at its place in a bad special event and then walks it out step by step. On entry
 * the role is placed and given its room, and the DoNothing step keeps it there until something
 * asks it to go on. PlaceAtEvent settles IsInRoom, which GetEndName and MoveNextTarget later read
 * together with RegisterPointUid to choose between leaving the room, leaving the school and simply
 * ending.
 */
#include "roles/events/RE_StudentSpecial.h"

#include <algorithm>
#include <memory>

#include "roles/Role.h"
#include "world/Building.h"
#include "world/Room.h"

namespace RE {

namespace ME = MetaEvents;

RE_StudentSpecial::RE_StudentSpecial(Role* role) : RoleEvent(role) {
    AddMetaEvent(DoNothing, std::make_unique<ME::DoNothing>(role, true));
    AddMetaEvent(OutRoom, std::make_unique<ME::OutRoom>(role));
    AddMetaEvent(OutSchool, std::make_unique<ME::OutSchool>(role));
}

void RE_StudentSpecial::OnEnter() {
    RoleEvent::OnEnter();
    EnterEvent(DoNothing);
    PlaceAtEvent();
}

void RE_StudentSpecial::PlaceAtEvent() {
    // Without an event or a ViewOf answer the role keeps its position and its old IsInRoom, so the
    // way out follows from where it was before.
    if (!SpecialBad || !ViewOf()) return;
    const SpecialBadView view = ViewOf()(SpecialBad);
    const auto& roles = view._targetRoles;
    const auto found = std::find(roles.begin(), roles.end(), role);
    // A role missing from the list is treated as the first one.
    const int k = found == roles.end() ? 0 : static_cast<int>(found - roles.begin());
    const int n = static_cast<int>(roles.size());
    if (engine::Node* spot = view.hannpenPoint) {
        const engine::Vec3 center = spot->Position();
        if (n <= 1) {
            role->PlaceAt(center, spot->Rotation());
        } else {
            // With 4 students, the one at index 1 is turned 90 degrees from the spot's forward,
            // stands 1.5 from the centre and faces it.
            const engine::Quat turn = engine::Quat::AngleAxis(
                360.f / static_cast<float>(n) * static_cast<float>(k), engine::Vec3::Up());
            const engine::Vec3 at = center + (turn * spot->Forward()) * kCircleRadius;
            role->PlaceAt(at, engine::Quat::LookRotation(center - at));
        }
    }
    // The student counts as inside only when the building has exactly one room, since otherwise no
    // single room could be named as its target.
    if (view.building && view.building->rooms.size() == 1 && view.building->rooms[0]) {
        const Objects::Room* room = view.building->rooms[0];
        role->IsInRoom = true;
        role->TargetRoomId = room->id;
        role->TargetUid = room->Uid;
    } else {
        role->IsInRoom = false;
    }
    // The index is clamped: with 2 names, the students at index 1, 2 and 3 all play the second.
    if (!view.actionAniNames.empty())
        role->PlayAni(view.actionAniNames[std::min<size_t>(k, view.actionAniNames.size() - 1)]);
}

int RE_StudentSpecial::GetEndName() {
    if (role->RegisterPointUid == 0) return OutSchool;
    if (role->IsInRoom) return OutRoom;
    // Here DoNothing is itself the last step, so a running one is told to exit. The query
    // therefore has a side effect.
    if (ME::MetaEvent* me = GetMetaEvent(DoNothing); me && me->RunState == ME::MetaEventState::Running)
        me->OnExit();
    return DoNothing;
}

void RE_StudentSpecial::MoveNextTarget() {
    switch (CurMEName) {
        case DoNothing:
            // A student in a room goes through OutRoom first; the school exit is then decided in
            // the OutRoom case.
            if (role->RegisterPointUid == 0 && !role->IsInRoom)
                EnterEvent(OutSchool);
            else if (role->IsInRoom)
                EnterEvent(OutRoom);
            else
                OnExit();
            break;
        case OutRoom:
            if (role->RegisterPointUid == 0)
                EnterEvent(OutSchool);
            else
                OnExit();
            break;
        default:
            OnExit();
            break;
    }
}

}  // namespace RE
