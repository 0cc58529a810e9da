#include "roles/events/RE_GoToShangKe.h"

#include <memory>

#include "roles/Teacher.h"
#include "world/GameManager.h"
#include "world/Room.h"

namespace RE {

namespace ME = MetaEvents;

RE_GoToShangKe::RE_GoToShangKe(Objects::Roles::Teacher* teacher) : RoleEvent(teacher), _teacher(teacher) {
    AddMetaEvent(EnterRoom, std::make_unique<ME::EnterRoom>(teacher));
    AddMetaEvent(ShangKe, std::make_unique<ME::ShangKe>(teacher));
    AddMetaEvent(OutRoom, std::make_unique<ME::OutRoom>(teacher));
}

void RE_GoToShangKe::OnEnter() {
    RoleEvent::OnEnter();
    GameManager* gm = GameManager::GetInstance();
    if (role->WishTargetUid != 0)
        role->TargetUid = role->WishTargetUid;
    else if (gm)
        role->TargetUid = gm->GetNoTeacherTargetJiangTaiPoint();
    role->WishTargetUid = 0;
    if (Objects::Room* room = gm ? gm->GetRoom(role->TargetUid) : nullptr) room->CheckLackWorker();
    EnterEvent(EnterRoom);
}

void RE_GoToShangKe::MoveNextTarget() {
    switch (CurMEName) {
        case EnterRoom:
            EnterEvent(ShangKe);
            break;
        case ShangKe:
            EnterEvent(OutRoom);
            break;
        default:
            // The teacher keeps this routine until its update hands it its shift again.
            break;
    }
}

uint64_t RE_GoToShangKe::QuietFrames(float dt) const {
    if (dt <= 0 || CurMEName != ShangKe || !IsActingQuietly()) return 0;
    if (!_teacher->IsWorking || !_teacher->IsClassWindowOpen()) return 0;
    return FramesToTimer(dt, std::nullopt, false);
}

void RE_GoToShangKe::CatchUpQuiet(uint64_t frames, float dt) {
    if (CurMEName == ShangKe && IsActingQuietly()) RunTicksOn(frames, dt, false);
}

void RE_GoToShangKe::RoleActionCondition() {
    if (CurMEName != ShangKe) return;
    ME::MetaEvent* me = CurrentMetaEvent();
    if (!me || me->IsStepCompleted()) return;
    // "On" is the class schedule's business hours, as everywhere else (teaching stops over lunch), with
    // the half hour before a class in which the teacher walks to the podium.
    const bool classOn = _teacher->IsClassWindowOpen();
    if (!_teacher->IsWorking || !classOn) me->SetStepCompleted();
}

}  // namespace RE
