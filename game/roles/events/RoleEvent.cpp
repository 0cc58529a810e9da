/*
 * Runs the life of a routine, from start through its meta events to the hand-over to the next
 * routine. OnUpdate drives the current meta event and asks the derived routine for the next one
 * when it has ended. Once an ending is requested and allowed, it steers towards GetEndName
 * instead, but lets an acting role finish first. OnExit marks completion, and FinishEnded then
 * switches routines and runs the end callback. The frame-counting helpers repeat the float steps
 * of the check timer, so that skipped frames can be made up without shifting a check.
 */
#include "roles/events/RoleEvent.h"

#include <utility>

#include "foundation/Game.h"
#include "roles/Role.h"

namespace RE {

using MetaEvents::MetaEventState;

RoleEvent::RoleEvent(Role* role) : role(role) {}

RoleEvent::~RoleEvent() = default;

// Resets what the last use left behind, since the same instance is started again. A pending
// _nextEvent is dropped, while startAction is kept because StartEvent has just set it.
void RoleEvent::OnEnter() {
    isCompleted = false;
    isCompleting = false;
    _isCanBreak = true;
    _nextEvent = nullptr;
    checkTimer = 0;
    waitTimer = 0;
    checkInterval = 0;
    _isShowObjUI = false;
}

void RoleEvent::StartEvent(std::function<void()> cb) {
    // Set before the start so that a visit starting inside its room runs it too.
    startAction = std::move(cb);
    OnEnter();
}

void RoleEvent::EndingEvent(std::function<void()> cb) {
    // Woken first, so that a role sleeping through a quiet stretch notices the request. The ending
    // itself happens in later OnUpdate calls.
    if (role) role->WakeRole();
    isCompleting = true;
    _endAction = std::move(cb);
}

bool RoleEvent::IsCanChangeRE() const {
    const MetaEvent* me = CurrentMetaEvent();
    return (!me || !me->IsActing) && _isCanBreak;
}

bool RoleEvent::IsEventNotInRoom() {
    return !role || !role->IsInRoom;
}

void RoleEvent::RoleReachedTarget() {
    if (MetaEvent* me = CurrentMetaEvent()) me->OnTargetReached();
}

void RoleEvent::OnExit() {
    // Set before the hand-over, so that the callback already sees a completed routine.
    isCompleted = true;
    FinishEnded();
}

void RoleEvent::FinishEnded() {
    // Both members are emptied before they are used, so a nested call cannot run them twice. The
    // switch comes first, and the callback runs after the new routine is set.
    if (RoleEvent* next = std::exchange(_nextEvent, nullptr); next && role) role->SetRoleEvent(next);
    if (auto action = std::exchange(_endAction, nullptr)) action();
}

void RoleEvent::TickActionCondition() {
    checkInterval += Game::Current().Engine().GetTime().deltaTime;
    // A long frame runs several checks: starting from 0, a frame of 0.25 s gives two and leaves
    // about 0.05 s for the next frame.
    while (checkInterval > CHECK_INTERVAL) {
        checkInterval -= CHECK_INTERVAL;
        // Fetched anew for each check, because the previous one may have ended the action or moved
        // to another meta event.
        const MetaEvent* me = CurrentMetaEvent();
        if (!me || !me->IsActing || isCompleted) break;
        RoleActionCondition();
    }
}

bool RoleEvent::IsActingQuietly() const {
    const MetaEvent* me = CurrentMetaEvent();
    // Asked to end (isCompleting), an acting role goes on acting until the step ends: still quiet. So
    // does one with a hand-over pending while it may not be stopped.
    return !isCompleted && me && me->RunState == MetaEventState::Running && me->IsActing &&
           !me->IsStepCompleted() && (!me->IsPreparingToNext() || !me->isCanStop) && !me->IsRepeating();
}

bool RoleEvent::WaitsForArrival() {
    const MetaEvent* me = CurrentMetaEvent();
    if (isCompleted || !me || !me->WaitsForArrival()) return false;
    return !isCompleting || !_isCanBreak || CurMEName == GetEndName();
}

bool RoleEvent::IsWaitingQuietly() const {
    const MetaEvent* me = CurrentMetaEvent();
    // An ending asked for while the routine may not break is not honoured: it waits on all the same.
    return !isCompleted && (!isCompleting || !_isCanBreak) && me && me->IsWaitingForOthers();
}

// Returns how many whole frames can pass before the one that acts. With dt 0.06, both timers at 0
// and a limit of 0.15, ticks fall in frames 1 and 3 (counted from 0); the second brings the timer
// to 0.2, so the result is 3.
uint64_t RoleEvent::FramesToTimer(float dt, std::optional<float> limit, bool inclusive) const {
    if (!limit) return kMaxQuietFrames;
    // The same float steps as TickActionCondition, so that the counted frame is the one it acts in.
    float interval = checkInterval, timer = checkTimer;
    for (uint64_t frame = 0; frame < kMaxQuietFrames; ++frame) {
        interval += dt;
        while (interval > CHECK_INTERVAL) {
            interval -= CHECK_INTERVAL;
            timer += CHECK_INTERVAL;
            if (inclusive ? timer >= *limit : timer > *limit) return frame;
        }
    }
    return kMaxQuietFrames;
}

// From an interval of 0 with dt 0.04 the sums are 0.04, 0.08 and 0.12, so two frames are free and
// the result is 2.
uint64_t RoleEvent::FramesToTick(float dt) const {
    // The same float steps as TickActionCondition.
    float interval = checkInterval;
    for (uint64_t frame = 0; frame < kMaxQuietFrames; ++frame) {
        interval += dt;
        if (interval > CHECK_INTERVAL) return frame;
    }
    return kMaxQuietFrames;
}

// Advances the timers without calling RoleActionCondition, so it suits only frames already counted
// as quiet. It adds dt frame by frame because one multiplication could round differently and move
// the next tick.
void RoleEvent::RunTicksOn(uint64_t frames, float dt, bool timed) {
    for (uint64_t f = 0; f < frames; ++f) {
        checkInterval += dt;
        while (checkInterval > CHECK_INTERVAL) {
            checkInterval -= CHECK_INTERVAL;
            if (timed) checkTimer += CHECK_INTERVAL;
        }
    }
}

void RoleEvent::OnUpdate() {
    // A next routine or end callback set after completion is still picked up here.
    if (isCompleted) {
        FinishEnded();
        return;
    }
    MetaEvent* me = CurrentMetaEvent();
    if (!me) return;
    // The normal course, also taken when an ending is requested while _isCanBreak is false.
    if (!isCompleting || !_isCanBreak) {
        if (me->RunState == MetaEventState::Ended) {
            MoveNextTarget();
            return;
        }
        if (me->RunState == MetaEventState::Running && me->IsActing) TickActionCondition();
        if (isCompleted) return;
        // The current meta event is read again, since the check above may have changed it.
        if (MetaEvent* cur = CurrentMetaEvent()) cur->OnUpdate();
        return;
    }
    // Even when asked to end, an acting role keeps its checks running until the use is over.
    if (me->IsActing) {
        TickActionCondition();
        if (isCompleted) return;
        if (MetaEvent* cur = CurrentMetaEvent()) cur->OnUpdate();
        return;
    }
    const int endName = GetEndName();
    if (CurMEName != endName) {
        // Outside a room there is nothing to walk out of, so the routine ends without its end
        // step.
        if (IsEventNotInRoom()) {
            OnExit();
            return;
        }
        // On false the current meta event is updated as usual, and the hand-over is asked for
        // again next frame if nothing else has changed.
        if (me->RunNextEvent(GetMetaEvent(endName), this, endName, false)) return;
        me->OnUpdate();
        return;
    }
    if (me->RunState == MetaEventState::Ended)
        OnExit();
    else
        me->OnUpdate();
}

void RoleEvent::EnterEvent(int nextEvent, bool isForce) {
    MetaEvent* next = GetMetaEvent(nextEvent);
    if (!next) return;
    if (role) role->WakeRole();  // asked from outside the role's update, it concerns a sleeper
    MetaEvent* cur = CurrentMetaEvent();
    // With nothing started yet there is no one to hand over, so the meta event starts directly and
    // isForce has no effect.
    if (!cur || cur->RunState == MetaEventState::NoInit) {
        StartMetaEvent(nextEvent);
        return;
    }
    cur->RunNextEvent(next, this, nextEvent, isForce);
}

void RoleEvent::EnterEventWithTarget(uint32_t targetUid, int nextEvent) {
    if (role) role->TargetUid = targetUid;
    EnterEvent(nextEvent);
}

void RoleEvent::EnterEvent(uint32_t targetUid, int successEvent, int failedEvent, bool isFailHideObj) {
    // Uid 0 means that no target was found; the role's old TargetUid then stays as it is.
    if (targetUid != 0) {
        EnterEventWithTarget(targetUid, successEvent);
        return;
    }
    if (isFailHideObj && role) role->SetObjectShow(std::string(Objects::Roles::Role::NothingObj));
    EnterEvent(failedEvent);
}

RoleEvent::MetaEvent* RoleEvent::GetMetaEvent(int name) const {
    // A number within the range can still give null, as AddMetaEvent leaves empty slots for
    // numbers not added.
    if (name < 0 || static_cast<size_t>(name) >= _metaEvents.size()) return nullptr;
    return _metaEvents[static_cast<size_t>(name)].get();
}

void RoleEvent::StartMetaEvent(int name) {
    MetaEvent* me = GetMetaEvent(name);
    if (!me) return;
    // Set before OnEnter, so that code running inside it already finds this meta event as the
    // current one.
    CurMEName = name;
    me->OnEnter();
}

void RoleEvent::AddMetaEvent(int name, std::unique_ptr<MetaEvent> metaEvent) {
    if (name < 0) return;
    if (static_cast<size_t>(name) >= _metaEvents.size()) _metaEvents.resize(static_cast<size_t>(name) + 1);
    _metaEvents[static_cast<size_t>(name)] = std::move(metaEvent);
}

}  // namespace RE
