/*
 * Switches a role's body between standing, walking and working, with the matching animation,
 * carried object, movement and sound. A transition does not happen at once: TransitionToState
 * marks the active state as exiting and stores the callback, and a later update makes the switch
 * when the animation allows it. The callback then belongs to the new state and runs when that
 * state ends in turn. Item and point are looked up through the GameManager, and view, particles
 * and sounds go through RoleHooks.
 */
#include "roles/fsm/FiniteStateMachine.h"

#include "config/ConfigRows.h"
#include "engine/core/Log.h"
#include "foundation/Constant.h"
#include "foundation/Global.h"
#include "roles/Role.h"
#include "world/GameManager.h"
#include "world/Item.h"
#include "world/ItemPoint.h"
#include "foundation/Text.h"

namespace FSM {

using Objects::Roles::Role;

namespace {

using Text::Split;
using Text::StartsWith;

void SetCanMove(Role* role, bool canMove) {
    if (role && role->AI) role->AI->canMove = canMove;
}

// The item and the point of a point uid, when both are registered.
bool ItemAndPoint(uint32_t uid, Objects::Item*& item, Objects::ItemPoint*& point) {
    // Both outputs are written even on failure, so callers must use them only after a true result.
    GameManager* gm = GameManager::GetInstance();
    item = gm ? gm->GetItem(uid) : nullptr;
    point = gm ? gm->GetPoint(uid) : nullptr;
    return item && point;
}

}  // namespace

// --- FSMState ---

void FSMState::onEnter(Role* role, std::function<void()> cb) {
    _role = role;
    _isExiting = false;
    // Idle is the default successor, so an animation that plays out without a request leads back
    // to standing.
    _nextStateName = StateName::Idle;
    _exitCallBack = std::move(cb);
}

void FSMState::onExit(StateName name) {
    _isExiting = true;
    _nextStateName = name;
    // Movement stops at once, although the state stays active until its next switching update.
    SetCanMove(_role, false);
}

void FSMState::onUpdate(FiniteStateMachine& machine) {
    // Without an animator a state counts as looping: switches happen as soon as they are asked for.
    engine::anim::AnimatorStateInfo info;
    if (_role && _role->animator) info = _role->animator->GetCurrentAnimatorStateInfo(0);
    // A one-shot animation must play through once even when an exit is already requested, whereas
    // a looping one ends only on request.
    if (!info.loop) {
        if (info.normalizedTime < 1) return;
        // Goes through the virtual onExit, so that WorkState also restores the object and sound
        // when its animation simply runs out.
        if (!_isExiting) onExit(_nextStateName);
    } else if (!_isExiting) {
        return;
    }
    if (_exitCallBack) {
        // Taken out before the call, so that it runs once even if the callback comes back into
        // this state.
        auto cb = std::move(_exitCallBack);
        _exitCallBack = nullptr;
        cb();
    }
    // Read after the callback: it may have asked for another state.
    machine.ChangeToState(_nextStateName);
}

// --- IdleState ---

void IdleState::onEnter(Role* role, std::function<void()> cb) {
    FSMState::onEnter(role, std::move(cb));
    SetCanMove(role, false);
    bool isSit = false;
    // Only roles that are not students sit in idle, and only when their target is one of the four
    // item kinds below.
    if (!role->IsStudent() && Global::IsItem(role->TargetUid)) {
        GameManager* gm = GameManager::GetInstance();
        if (Objects::Item* item = gm ? gm->GetItem(role->TargetUid) : nullptr) {
            using Constant::ItemID;
            isSit = item->id == ItemID::DengJiChu || item->id == ItemID::GongWei ||
                    item->id == ItemID::WenZhenTai || item->id == ItemID::QianTai;
        }
    }
    playStandAni(isSit);
}

void IdleState::playStandAni(bool isSit) {
    using Constant::ActionName;
    if (isSit) {
        _role->PlayAni(ActionName::Random(ActionName::DaiJi_Zuo));
        return;
    }
    // Remembered so that isNeedChangeState can tell when the carried object has changed and the
    // standing animation must be chosen again.
    RoleObjName = _role->GetObjectShow();
    if (StartsWith(RoleObjName, "Dj_005"))
        _role->PlayAni(ActionName::DaiJi_XiangZi);
    else if (StartsWith(RoleObjName, "Dj_006"))
        _role->PlayAni(ActionName::DaiJi_KangBao);
    else
        _role->PlayAni(ActionName::Random(ActionName::DaiJi_Zhan));
}

// --- WalkState ---

void WalkState::onEnter(Role* role, std::function<void()> cb) {
    FSMState::onEnter(role, std::move(cb));
    _roleTransform = role->GetNode();
    SetCanMove(role, true);
    RoleObjName = role->GetObjectShow();
    using Constant::ActionName;
    if (StartsWith(RoleObjName, "Dj_001") || StartsWith(RoleObjName, "Dj_009"))
        _currentActionName = ActionName::BaoZheZou;
    else if (StartsWith(RoleObjName, "Dj_005"))
        _currentActionName = ActionName::TuoXiang;
    else if (StartsWith(RoleObjName, "Dj_006"))
        _currentActionName = ActionName::KangBao;
    else
        _currentActionName = ActionName::Zou;
    role->PlayAni(_currentActionName);
    // Starting point for the check in WatchFrame of whether the role is getting anywhere.
    _prePostion = _roleTransform->Position();
    _timer = 0;
}

void WalkState::onUpdate(FiniteStateMachine& machine) {
    FSMState::onUpdate(machine);
    // The base update may just have switched to another state, and the walk must not move the role
    // after that.
    if (machine.activeState != this || !_roleTransform) return;
    const engine::Vec3 pos = _roleTransform->Position();
    // True means that the role is moving or has not yet stood still for too long. The code below
    // handles a stuck walk.
    if (WatchFrame(pos, _role->GetEngine().GetTime().deltaTime)) return;
    _timer = 0;
    CustomAI* ai = _role->AI;
    if (!ai) return;
    // A walk along a prepared path has no destination: its end is where the role is going.
    engine::Vec3 goal = ai->destination;
    if (goal == engine::Vec3::Zero()) {
        if (ai->CurrentPath().empty()) return;
        goal = ai->CurrentPath().back();
    }
    // The path is kept, so the agent still reports its end from there.
    if (!RoleHooks::InView(pos)) {
        // Out of view the role is moved silently. In view it jumps, with a particle effect, only
        // if the goal is farther than PlaceDistance; nearer than that, it just gets a fresh
        // StuckTime.
        ai->Teleport(goal, false);
    } else if (engine::Vec3::Distance(pos, goal) > PlaceDistance) {
        ai->Teleport(goal, false);
        RoleHooks::Particle("QieHuan", goal);
    }
    // Measured from the new place, so that the jump itself does not count as walking.
    _prePostion = _roleTransform->Position();
}

bool WalkState::WatchFrame(engine::Vec3 pos, float dt) {
    if (!_roleTransform) return false;
    // Compared with the last stored position, not the last frame, so slow steps add up: steps of
    // 0.6 StuckMove in one direction reset the clock every second frame.
    if (engine::Vec3::Distance(pos, _prePostion) >= StuckMove) {
        _prePostion = pos;
        _timer = 0;
        return true;
    }
    const float timer = _timer + dt;
    // The timer is left unstored here, so asking again with the same values gives the same answer
    // until onUpdate handles the stuck walk.
    if (timer > StuckTime) return false;
    _timer = timer;
    return true;
}

// --- WorkState ---

void WorkState::onEnter(Role* role, std::function<void()> cb) {
    FSMState::onEnter(role, std::move(cb));
    // Kept because the role's TargetUid may change during the work, while onExit has to find the
    // same item again.
    _workItemUid = role->TargetUid;
    SetCanMove(role, false);
    // Cleared before the lookup, since the state object is reused: after a failed lookup onExit
    // must not touch the sound of an earlier use.
    _actionConfig = nullptr;
    _source = 0;
    Objects::Item* item;
    Objects::ItemPoint* point;
    if (!ItemAndPoint(_workItemUid, item, point)) {
        engine::Log::Warning("WorkState: no item point {}", _workItemUid);
        return;
    }
    _actionConfig = item->GetActionConifg(point->actPoint);
    // The state's name and the shown object are set alike, so a repeated request for Work with the
    // same object changes nothing.
    RoleObjName = item->GetWorkingObj(point->actPoint);
    role->SetObjectShow(RoleObjName);
    if (_actionConfig) role->PlayAni(_actionConfig->aniName);
    if (role->IsStudent()) {
        using Constant::ItemID;
        if (item->id == ItemID::MaTong || item->id == ItemID::MaTong_Nan || item->id == ItemID::MaTong_Nv)
            role->StartLianHong();
        else if (item->id == ItemID::LinYu)
            role->StartTuoYiFu();
    }
    if (_actionConfig && !_actionConfig->sound.empty() && RoleHooks::Get().PrepareSound) {
        const int pos = _actionConfig->soundPos;
        _source = RoleHooks::Get().PrepareSound(_actionConfig->sound, role->GetNode(), pos == 1);
        // Positions 0 and 1 play at the start. Position 3 is only prepared here and plays in
        // onExit, which also stops the sound of position 1.
        if (_source && (pos == 0 || pos == 1) && RoleHooks::Get().PlaySound)
            RoleHooks::Get().PlaySound(_source);
    }
}

void WorkState::onExit(StateName name) {
    FSMState::onExit(name);
    Objects::Item* item;
    Objects::ItemPoint* point;
    // If the item or point has gone, the role keeps the working object, but the effects and the
    // sound below are still ended.
    if (_role && ItemAndPoint(_workItemUid, item, point)) {
        const std::string_view text = item->GetAfterObj(point->actPoint);
        const size_t parts = Text::PieceCount(text, '|');
        std::string_view after = Text::Piece(text, '|', 0);
        if (parts > 1) {
            // The level picks the piece, counted from 1: with "a|b|c", level 2 shows b. Level 5 or
            // level 0 logs an error and shows the last piece, c. A text with a single piece is
            // used at any level.
            const int want = item->Lv - 1;
            if (want >= static_cast<int>(parts) || want < 0) {
                engine::Log::Error("该物品道具显示数量与等级不一致, 查看Item表:{}", Constant::Name(item->id));
                after = Text::Piece(text, '|', parts - 1);
            } else {
                after = Text::Piece(text, '|', static_cast<size_t>(want));
            }
        }
        _role->SetObjectShow(after);
    }
    if (_role) {
        // Both effects are ended whatever the item was, so no record of which one was started is
        // needed.
        _role->EndLianHong();
        _role->EndTuoYiFu();
    }
    if (_actionConfig && _source) {
        if (_actionConfig->soundPos == 3 && RoleHooks::Get().PlaySound) RoleHooks::Get().PlaySound(_source);
        if (_actionConfig->soundPos == 1 && RoleHooks::Get().StopSound) RoleHooks::Get().StopSound(_source);
    }
}

// --- FiniteStateMachine ---

void FiniteStateMachine::Start(Role* role) {
    // Idle is entered directly, as there is no earlier state to leave.
    activeState = &idle;
    m_role = role;
    idle.onEnter(role, _nextAction);
}

void FiniteStateMachine::Update() {
    if (activeState) activeState->onUpdate(*this);
}

FSMState* FiniteStateMachine::getStateByName(StateName name) {
    switch (name) {
        case StateName::Idle:
            return &idle;
        case StateName::Walk:
            return &walk;
        case StateName::Work:
            return &work;
    }
    return nullptr;
}

void FiniteStateMachine::ChangeToState(StateName name) {
    FSMState* next = getStateByName(name);
    // Checked before anything is changed, so an unknown name leaves the active state and the
    // stored callback untouched.
    if (!next) return;
    preState = activeState;
    activeState = next;
    // Moved out and cleared before onEnter, so that the callback goes to one state only and a
    // request made during onEnter can store its own.
    auto cb = std::move(_nextAction);
    _nextAction = nullptr;
    activeState->onEnter(m_role, std::move(cb));
}

void FiniteStateMachine::TransitionToState(StateName name, std::function<void()> cb) {
    // A refused request also drops its callback, which is then never called. Callers must not
    // count on it when the role is already in that state.
    if (!activeState || !isNeedChangeState(name)) return;
    // A second request before the switch replaces both the callback and the target state of the
    // first.
    _nextAction = std::move(cb);
    activeState->onExit(name);
}

bool FiniteStateMachine::isNeedChangeState(StateName name) {
    FSMState* target = getStateByName(name);
    if (!target) return false;
    // The same state is entered again when the shown object differs from the one it was entered
    // with: a walking role that picks up a box gets the matching walk animation.
    return !(target == activeState && m_role && target->RoleObjName == m_role->GetObjectShow());
}

StateName FiniteStateMachine::ActiveName() const {
    if (activeState == &walk) return StateName::Walk;
    if (activeState == &work) return StateName::Work;
    // Also the answer when no state is active yet.
    return StateName::Idle;
}

}  // namespace FSM
