/*
 * Runs a staff member's shift as a chain of steps: into the school, to the post's room, work, out
 * of the room and out of the school. OnEnter joins the chain where the worker already is,
 * RoleActionCondition ends the work step, and MoveNextTarget picks the step that follows.
 * QuietFrames and CatchUpQuiet let the worker sleep through the work step, so they must agree with
 * its clock.
 */
#include "roles/events/RE_GoToWork.h"

#include <memory>

#include "config/GameConfigManager.h"
#include "roles/Worker.h"
#include "world/GameManager.h"

namespace RE {

namespace ME = MetaEvents;
using Constant::RoleID;

RE_GoToWork::RE_GoToWork(Objects::Roles::Worker* worker) : RoleEvent(worker), _worker(worker) {
    AddMetaEvent(EnterSchool, std::make_unique<ME::EnterSchool>(worker));
    AddMetaEvent(EnterRoom, std::make_unique<ME::EnterRoom>(worker));
    AddMetaEvent(Work, std::make_unique<ME::Work>(worker, true));
    AddMetaEvent(OutRoom, std::make_unique<ME::OutRoom>(worker));
    AddMetaEvent(OutSchool, std::make_unique<ME::OutSchool>(worker));
}

void RE_GoToWork::OnEnter() {
    RoleEvent::OnEnter();
    // Servers and couriers act once per customer; everybody else loops the work action.
    const bool oneShot = role->RoleId == RoleID::DaFan || role->RoleId == RoleID::KuaiDiYuan;
    if (ME::MetaEvent* work = GetMetaEvent(Work)) work->SetActionLasting(!oneShot);
    role->TargetUid = role->RegisterPointUid;
    // A post uid of 0 means none: the shift then goes straight to OutSchool, wherever the worker
    // stands.
    const bool hasPost = role->RegisterPointUid != 0;
    if (role->IsInSchool) {
        if (!hasPost)
            EnterEvent(OutSchool);
        else if (role->IsInRoom)
            EnterEvent(Work);
        else
            EnterEvent(EnterRoom);
    } else {
        EnterEvent(hasPost ? EnterSchool : OutSchool);
    }
}

void RE_GoToWork::MoveNextTarget() {
    switch (CurMEName) {
        case EnterSchool:
            EnterEvent(EnterRoom);
            break;
        case EnterRoom:
            EnterEvent(Work);
            break;
        case Work:
            EnterEvent(OutRoom);
            break;
        case OutRoom:
            EnterEvent(OutSchool);
            break;
        default:
            OnExit();
            break;
    }
}

uint64_t RE_GoToWork::QuietFrames(float dt) const {
    if (dt > 0 && CurMEName == Work && IsWaitingQuietly()) return kMaxQuietFrames;
    // Off duty the next check ends the cycle.
    if (dt <= 0 || CurMEName != Work || !IsActingQuietly() || !_worker->IsWorking) return 0;
    // The last argument matches the comparison in RoleActionCondition: true for a cycle that ends
    // on reaching 5 seconds, false for a service that ends only past its limit.
    if (!_worker->IsToStudentWork) return FramesToTimer(dt, kWorkCycleSeconds, true);
    return FramesToTimer(dt, Ondo::Data::GameConfigManager::instance().GetItemCheckTime(role->TargetUid), false);
}

void RE_GoToWork::CatchUpQuiet(uint64_t frames, float dt) {
    // The last argument runs checkTimer on as well; a worker that was only waiting has no clock to
    // catch up.
    if (CurMEName == Work && IsActingQuietly()) RunTicksOn(frames, dt, true);
}

void RE_GoToWork::RoleActionCondition() {
    if (CurMEName != Work) return;
    ME::MetaEvent* me = CurrentMetaEvent();
    if (!me || me->IsStepCompleted()) return;
    if (!_worker->IsToStudentWork) {
        if (!_worker->IsWorking) {
            me->SetStepCompleted();
            return;
        }
        checkTimer += CHECK_INTERVAL;
        if (checkTimer >= kWorkCycleSeconds) {
            checkTimer = 0;
            me->SetStepCompleted();
        }
        return;
    }
    // Going off duty is not looked at here, so a service under way runs its full time.
    checkTimer += CHECK_INTERVAL;
    if (checkTimer > Ondo::Data::GameConfigManager::instance().GetItemCheckTime(role->TargetUid)) {
        checkTimer = 0;
        me->SetStepCompleted();
    }
}

}  // namespace RE
