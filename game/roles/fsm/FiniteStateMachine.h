#pragma once
// The body of a role: Idle, Walk and Work. A state plays its animation, lets the agent move or holds
// it still, and shows what the role carries. A requested switch waits until the active state may
// leave: at once under a looping animation, after the animation's end under a one-shot one.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Node;
}
namespace Ondo::Data {
struct ActionConfig;
}
namespace Objects::Roles {
class Role;
}

namespace FSM {

enum class StateName : int { Idle = 0, Walk = 1, Work = 2 };

class FiniteStateMachine;

class FSMState {
public:
    virtual ~FSMState() = default;

    // The carried-object name this state shows; empty at first.
    std::string RoleObjName;

    virtual void onEnter(Objects::Roles::Role* role, std::function<void()> cb);
    virtual void onExit(StateName name);
    virtual void onUpdate(FiniteStateMachine& machine);

    bool IsExiting() const { return _isExiting; }
    StateName NextStateName() const { return _nextStateName; }

protected:
    Objects::Roles::Role* _role = nullptr;
    bool _isExiting = false;
    StateName _nextStateName = StateName::Idle;
    std::function<void()> _exitCallBack;
};

class IdleState : public FSMState {
public:
    void onEnter(Objects::Roles::Role* role, std::function<void()> cb) override;
    void playStandAni(bool isSit);
};

class WalkState : public FSMState {
public:
    static constexpr float StuckMove = 0.1f;   // a smaller move counts as standing still
    static constexpr float StuckTime = 1.0f;   // seconds standing still before the role is placed
    static constexpr float PlaceDistance = 1;  // on screen, only a farther destination is jumped to

    void onEnter(Objects::Roles::Role* role, std::function<void()> cb) override;
    void onUpdate(FiniteStateMachine& machine) override;
    // One frame of the stuck watch, as onUpdate and a role asleep on its walk count it: false, counting
    // nothing, when the walk is stuck and must act in this frame. `pos` is the role's position.
    bool WatchFrame(engine::Vec3 pos, float dt);

private:
    float _timer = 0;
    engine::Vec3 _prePostion;
    engine::Node* _roleTransform = nullptr;
    std::string _currentActionName;
};

class WorkState : public FSMState {
public:
    void onEnter(Objects::Roles::Role* role, std::function<void()> cb) override;
    void onExit(StateName name) override;

    uint32_t WorkItemUid() const { return _workItemUid; }

private:
    uint32_t _workItemUid = 0;
    // Sound prepared at the start of the action (hook handle; 0 for none).
    int _source = 0;
    const Ondo::Data::ActionConfig* _actionConfig = nullptr;
};

class FiniteStateMachine {
public:
    IdleState idle;
    WalkState walk;
    WorkState work;
    FSMState* preState = nullptr;
    FSMState* activeState = nullptr;
    Objects::Roles::Role* m_role = nullptr;

    void Start(Objects::Roles::Role* role);
    void Update();
    void Destroy() {}
    FSMState* getStateByName(StateName name);
    // Immediate: no exit of the active state.
    void ChangeToState(StateName name);
    // The switch happens when the active state may leave; cb runs when the entered state is left.
    void TransitionToState(StateName name, std::function<void()> cb = {});
    bool isNeedChangeState(StateName name);

    StateName ActiveName() const;

private:
    std::function<void()> _nextAction;
};

}  // namespace FSM
