/*
 * Sends the role to a random spot around a centre and then lets it stand for _standTime seconds.
 * One entry gives one walk and one stand, after which the event ends; wandering on takes a new
 * entry. StandingFrames and CatchUpStanding let a caller skip frames of the stand and still end it
 * in the same frame as frame-by-frame updates would.
 */
#include "roles/metaevents/IdleWalk.h"

#include "engine/Engine.h"
#include "roles/Role.h"
#include "roles/metaevents/MetaEventWorld.h"
#include "world/PathManager.h"

namespace RE::MetaEvents {

using engine::Vec3;
using FSM::StateName;
using Objects::Roles::Role;

namespace {

float Dt(const Role* role) {
    return role->GetEngine().GetTime().deltaTime;
}

}  // namespace

IdleWalk::IdleWalk(Role* role) : MetaEvent(role, true) {
    _stepActions[0] = [this] {
        auto& rnd = _role->GetEngine().GetRandom();
        Vec3 p;
        do {
            // Draws outside the unit ball are repeated: (0.9, 0.9, 0) gives 1.62 and is drawn
            // again. With radius 4, (0.5, 0.3, 0.2) becomes the offset (2, 0, 0.8).
            p = {rnd.Range(-1.f, 1.f), rnd.Range(-1.f, 1.f), rnd.Range(-1.f, 1.f)};
        } while (p.Dot(p) > 1);
        p = p * _radius;
        p.y = 0;
        Vec3 goal = _center + p;
        const auto near = _role->GetEngine().GetNav().NearestWalkable(goal);
        if (near.found) goal = near.point;
        WalkAlong(PM() ? PM()->GetABPath(_role->Position(), goal, Corners()) : kNoPath, goal, true);
    };
    _stepActions[1] = [this] {
        _role->m_FSM.TransitionToState(StateName::Idle);
        _isWaiting = true;
        _isStepCompleted = true;
        _isNeedReachTarget = false;
    };
}

void IdleWalk::OnEnter() {
    _standTimer = 0;
    _stopTimer = 0;
    _isWaiting = false;
    _prePosition = _role->Position();
    MetaEvent::OnEnter();
    isCanStop = true;
}

uint64_t IdleWalk::StandingFrames(float dt, uint64_t most) const {
    if (RunState != MetaEventState::Running || !_isWaiting || _isPreParingToNext || dt <= 0) return 0;
    // The same float steps as OnUpdate, so that the counted frame is the one the stand ends in.
    float timer = _standTimer;
    // With dt 0.5, _standTime 2 and the timer at 0 the sums are 0.5, 1, 1.5 and 2, so 3 is
    // returned: three frames may be skipped and the fourth ends the stand.
    for (uint64_t frame = 0; frame < most; ++frame) {
        timer += dt;
        if (timer >= _standTime) return frame;
    }
    return most;
}

void IdleWalk::CatchUpStanding(uint64_t frames, float dt) {
    if (!_isWaiting) return;
    // Only adds up the time; ending the stand is left to the next OnUpdate.
    for (uint64_t f = 0; f < frames; ++f) _standTimer += dt;
}

void IdleWalk::OnUpdate() {
    if (HandOverIfDue()) return;
    const float dt = Dt(_role);
    if (_isWaiting) {
        _standTimer += dt;
        if (_standTimer >= _standTime) {
            _standTimer = 0;
            _isWaiting = false;
        }
        return;
    }
    const Vec3 pos = _role->Position();
    if (Vec3::Distance(pos, _prePosition) <= 0.1f) {
        _stopTimer = 0;
        _prePosition = pos;
    } else {
        _stopTimer += dt;
    }
    if (!_isStepCompleted) return;
    if (!_isNeedReachTarget || _isReachTarget || _stopTimer > 1) {
        _stopTimer = 0;
        NextStep();
    }
}

}  // namespace RE::MetaEvents
