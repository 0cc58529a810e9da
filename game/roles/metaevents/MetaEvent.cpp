/*
 * Runs a meta event as a numbered chain of step actions and hands the role from one event to the
 * next. OnEnter resets the flags and runs step 0; each OnUpdate first settles a due handover, then
 * repeats the current step or moves to the next one, and running out of steps ends the event. The
 * step actions steer this through the shared flags, directly or by way of the walking and queue
 * helpers. A path query has to write into Corners() before WalkAlong reads the same buffer.
 */
#include "roles/metaevents/MetaEvent.h"

#include <cmath>
#include <optional>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "foundation/Global.h"
#include "roles/Role.h"
#include "roles/events/RoleEvent.h"
#include "roles/metaevents/MetaEventWorld.h"
#include "world/GameManager.h"
#include "world/Item.h"
#include "world/ItemPoint.h"
#include "world/PathManager.h"
#include "world/Queue.h"

namespace RE::MetaEvents {

using engine::Vec3;
using FSM::StateName;

GameManager* GM() {
    return GameManager::GetInstance();
}
PathManager* PM() {
    return PathManager::GetInstance();
}
Objects::ItemPoint* PointOf(uint32_t uid) {
    return GM() ? GM()->GetPoint(uid) : nullptr;
}
Objects::Item* ItemOf(uint32_t uid) {
    return GM() ? GM()->GetItem(uid) : nullptr;
}

namespace {

constexpr float kFaceDegrees = 5;  // a smaller turn is not worth making

engine::Quat FacingOf(Vec3 dir) {
    return engine::Quat::Euler(0, std::atan2(dir.x, dir.z) * 57.2957795f, 0);
}

// Angle on the ground plane between the role's forward direction and `dir`.
float DegreesOff(const Objects::Roles::Role* role, Vec3 dir) {
    const Vec3 f = role->GetNode()->Forward();
    // The difference of two headings can exceed half a turn: 170 and -170 degrees differ by 340,
    // which wraps to -20 and counts as 20.
    float a = std::atan2(dir.x, dir.z) - std::atan2(f.x, f.z);
    while (a > 3.14159265f) a -= 6.2831853f;
    while (a < -3.14159265f) a += 6.2831853f;
    return std::fabs(a) * 57.2957795f;
}

}  // namespace

void MetaEvent::OnEnter() {
    isCanStop = false;
    RunState = MetaEventState::Running;
    IsFailed = IsActing = false;
    _isPreParingToNext = _isStepCompleted = _isNeedReachTarget = _isReachTarget = _isRepeat = false;
    if (!_nextEvent) _nextEvent = this;
    _step = 0;
    // Comes last, because the first step may already set flags or end the event; a reset after it
    // would undo that.
    RunStep(0);
}

bool MetaEvent::HandOverIfDue() {
    if (RunState != MetaEventState::Running) {
        // An ended event does nothing more except this handover, and the caller skips its own
        // update either way.
        if (_isPreParingToNext) HandOver();
        return true;
    }
    if (isCanStop && _isPreParingToNext) {
        OnExit();
        HandOver();
        return true;
    }
    return false;
}

void MetaEvent::OnUpdate() {
    if (HandOverIfDue()) return;
    const bool arrived = !_isNeedReachTarget || _isReachTarget;
    if (_isRepeat) {
        // A repeating step runs again at each update unless it asked for an arrival; then it waits
        // for that walk or turn to end.
        if (arrived) RunStep(_step);
    } else if (arrived && _isStepCompleted) {
        NextStep();
    }
}

void MetaEvent::OnExit() {
    isCanStop = true;
    RunState = MetaEventState::Ended;
}

void MetaEvent::NextStep() {
    // The step number stays on the last step once the event is over.
    if (_stepActions.count(_step + 1)) {
        ++_step;
        RunStep(_step);
    } else {
        OnExit();
    }
}

bool MetaEvent::RunStep(int step) {
    auto it = _stepActions.find(step);
    if (it == _stepActions.end()) return false;
    // Cleared before the action, since WalkAlong sets it at once when there is nowhere to go.
    _isReachTarget = false;
    _atSlot = false;
    it->second();
    return true;
}

void MetaEvent::HandOver() {
    _isPreParingToNext = false;
    MetaEvent* next = _nextEvent;
    if (!next) return;
    next->OnEnter();
    // Set after the entry, so the successor's first step still sees the old CurMEName.
    if (_re) _re->CurMEName = _nextMeName;
}

bool MetaEvent::RunNextEvent(MetaEvent* metaEvent, RE::RoleEvent* curRE, int meName, bool isForce) {
    if (!metaEvent) return false;
    if (isForce) {
        OnExit();
        metaEvent->OnEnter();
        if (curRE) curRE->CurMEName = meName;
        return true;
    }
    if (RunState == MetaEventState::Running) {
        if (_role) _role->WakeRole();  // a role asleep on its walk hands over at its next update
        // A later request replaces one that is still waiting.
        _nextEvent = metaEvent;
        _re = curRE;
        _nextMeName = meName;
        _isPreParingToNext = true;
        return false;
    }
    metaEvent->OnEnter();
    if (curRE) curRE->CurMEName = meName;
    return true;
}

// With an agent this is the very buffer WalkAlong reads afterwards, so the corners need no
// copying; _corners only gives the query somewhere to write when there is no agent.
std::vector<Vec3>& MetaEvent::Corners() {
    std::vector<Vec3>& out = _role->AI ? _role->AI->SparePath() : _corners;
    out.clear();
    return out;
}

void MetaEvent::WalkAlong(engine::nav::PathStatus status, std::optional<Vec3> goal, bool destinationIsEnd) {
    _role->m_FSM.TransitionToState(StateName::Walk);
    _isStepCompleted = true;
    _isNeedReachTarget = true;
    CustomAI* ai = _role->AI;
    if (!ai) return;
    // When the query was skipped the buffer may still hold an older path; the status kNoPath keeps
    // it from being followed.
    std::vector<Vec3>& points = ai->SparePath();
    if (status != engine::nav::PathStatus::Complete || points.empty()) {
        // A walk that cannot be planned goes straight; with nowhere to go it counts as arrived.
        if (!goal) {
            engine::Log::Warning("{}: 没有路径 {}", KindName(), engine::nav::ToString(status));
            ai->destination = Vec3::Zero();
            _isReachTarget = true;
            return;
        }
        points.assign({_role->Position(), *goal});
    }
    ai->destination = destinationIsEnd ? points.back() : Vec3::Zero();
    ai->FollowSparePath();
}

void MetaEvent::WalkTo(Vec3 destination) {
    _role->m_FSM.TransitionToState(StateName::Walk);
    _isStepCompleted = true;
    _isNeedReachTarget = true;
    CustomAI* ai = _role->AI;
    if (!ai) return;
    ai->destination = destination;
    if (ai->SearchPath()) return;
    ai->SparePath().assign({_role->Position(), destination});
    ai->FollowSparePath();
}

bool MetaEvent::MoveToQueueSlot(const Objects::QueuePoint& slot) {
    CustomAI* ai = _role->AI;
    const Vec3 dest = ai ? ai->destination : _role->Position();
    // Measured from the agent's destination, not from the role, so a walk already heading for this
    // slot is not started again.
    if (Global::GetDistanceOnYPlane(slot.pos, dest) > kNear) {
        isCanStop = true;
        WalkTo(slot.pos);
        return false;
    }
    _role->m_FSM.TransitionToState(StateName::Idle);
    if (_role->IsTurning()) {
        _isNeedReachTarget = true;
        return false;
    }
    if (DegreesOff(_role, slot.dir) > kFaceDegrees) {
        _isNeedReachTarget = true;
        // The callback counts as arrival, so the repeating step runs again after the turn and
        // checks the angle anew.
        _role->TurnTo(FacingOf(slot.dir), kTurnSeconds, [this] { _isReachTarget = true; });
        return false;
    }
    isCanStop = true;
    _isNeedReachTarget = false;
    _atSlot = true;
    return true;
}

void MetaEvent::PlaceNearWalkable(Vec3 pos) {
    const engine::nav::NearestPoint near = _role->GetEngine().GetNav().NearestWalkable(pos);
    // Only x and z come from the walkable point; the height stays that of pos.
    Vec3 target = near.found ? Vec3(near.point.x, pos.y, near.point.z) : pos;
    const Vec3 old = _role->Position();
    if (RoleHooks::InView(old) && Global::GetDistanceOnYPlane(old, target) > kNear)
        RoleHooks::Particle("QieHuan", old);
    _role->PlaceAt(target);
}

void MetaEvent::WakeOthersAt(const Objects::Item& item, Constant::RoleID kind) {
    GameManager* gm = GM();
    if (!gm) return;
    for (const Objects::ItemPoint* p : item.points) {
        if (!p || p->roleId == kind) continue;
        if (const auto* others = gm->RoleDic.Get(p->roleId))
            for (auto* r : *others)
                if (r->TargetUid == p->uid) r->WakeRole();
    }
}

void MetaEvent::SetAvoidance(bool enabled) {
    if (_role->AI && _role->AI->RController) _role->AI->RController->SetEnabled(enabled);
}

void MetaEvent::SetAvoidanceLayer(uint32_t bits) {
    if (_role->AI && _role->AI->RController) {
        // Both masks get the same bits, so the role is set to collide with the layer it is on.
        _role->AI->RController->layer = bits;
        _role->AI->RController->collidesWith = bits;
    }
}

void MetaEvent::SetConstrain(bool on) {
    if (_role->AI) _role->AI->constrainInsideGraph = on;
}

void MetaEvent::EndRepeatingStep() {
    _isRepeat = false;
    _isStepCompleted = true;
    _isNeedReachTarget = false;
}

}  // namespace RE::MetaEvents
