#pragma once
// A role's routine: strings meta events together towards one goal (a visit, a class, a shift, leaving)
// and decides what comes next whenever the current one has ended. The routine owns one instance of
// each meta event it uses, keyed by its own MetaEventName numbering, and is restarted for every use.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Objects::Roles {
class Role;
}

namespace RE {

namespace MetaEvents {
class MetaEvent;
}

class RoleEvent {
public:
    using Role = Objects::Roles::Role;
    using MetaEvent = MetaEvents::MetaEvent;

    // Period of the end-condition checks while the role acts at an item.
    static constexpr float CHECK_INTERVAL = 0.1f;
    // The longest sleep through a quiet stretch: more than a game hour, and the hour wakes every role.
    static constexpr uint64_t kMaxQuietFrames = 4096;

    explicit RoleEvent(Role* role);
    virtual ~RoleEvent();
    RoleEvent(const RoleEvent&) = delete;
    RoleEvent& operator=(const RoleEvent&) = delete;

    Role* role = nullptr;
    bool isCompleted = false;
    // Asked to end (EndingEvent, Role::TransitionToEvent); honoured while _isCanBreak.
    bool isCompleting = false;
    // Number of the current meta event in the kind's MetaEventName numbering.
    int CurMEName = 0;
    // The routine the role switches to when this one ends (Role::TransitionToEvent sets it).
    RoleEvent* _nextEvent = nullptr;
    float checkTimer = 0;
    float waitTimer = 0;

    virtual void OnEnter();
    virtual void OnUpdate();
    virtual int GetEndName() = 0;
    virtual bool IsEventNotInRoom();
    virtual void RoleActionCondition() {}
    virtual void OnExit();
    virtual void RoleReachedTarget();
    virtual void MoveNextTarget() = 0;

    // OnEnter, then cb runs once the role is inside its room (student visits).
    void StartEvent(std::function<void()> cb);
    // Asks the routine to end; cb runs once when it has.
    void EndingEvent(std::function<void()> cb);
    // The current meta event is not acting and a request to end would be honoured.
    bool IsCanChangeRE() const;

    // The current meta event hands over to meta event nextEvent (at once when forced).
    void EnterEvent(int nextEvent, bool isForce = false);
    void EnterEventWithTarget(uint32_t targetUid, int nextEvent);
    // A non-zero target becomes the role's and successEvent follows; with 0 failedEvent follows.
    void EnterEvent(uint32_t targetUid, int successEvent, int failedEvent, bool isFailHideObj);

    MetaEvent* GetMetaEvent(int name) const;
    MetaEvent* CurrentMetaEvent() const { return GetMetaEvent(CurMEName); }
    bool IsCanBreak() const { return _isCanBreak; }
    // The meta event only waits for the role's walk to arrive, and an ending asked for would not
    // interrupt it (it is the routine's last, or may not be broken off).
    bool WaitsForArrival();

    // --- The quiet stretch of an action ---
    // While the role acts and only the end condition's clock runs, the frames ahead can be counted and
    // skipped. Frames of `dt` before the end condition may act (0: it may act next frame).
    virtual uint64_t QuietFrames(float dt) const { return 0; }
    // Runs the end condition's clock on over frames that were skipped (nothing when no longer quiet).
    virtual void CatchUpQuiet(uint64_t frames, float dt) {}

protected:
    // Makes name the current meta event and starts it (the first meta event of a routine).
    void StartMetaEvent(int name);
    void AddMetaEvent(int name, std::unique_ptr<MetaEvent> metaEvent);
    // Runs the end condition every CHECK_INTERVAL of frame time.
    void TickActionCondition();
    // Switches to _nextEvent and runs the end callback; both at most once.
    void FinishEnded();
    // The current meta event is in its acting step with nothing else under way: nothing to hand over,
    // no step to finish, no repeating step.
    bool IsActingQuietly() const;
    // The current meta event waits for somebody else (IsWaitingForOthers), and nothing asks the
    // routine to end (or the routine may not break off now).
    bool IsWaitingQuietly() const;
    // Frames before the check tick at which checkTimer passes `limit` (reaches it with `inclusive`);
    // without a limit, the condition acts only on events: kMaxQuietFrames.
    uint64_t FramesToTimer(float dt, std::optional<float> limit, bool inclusive) const;
    // Frames before the next check tick.
    uint64_t FramesToTick(float dt) const;
    // The check ticks of skipped frames, checkTimer counting along when `timed`.
    void RunTicksOn(uint64_t frames, float dt, bool timed);

    // Indexed by the kind's small MetaEventName numbers: asked several times per role and frame.
    std::vector<std::unique_ptr<MetaEvent>> _metaEvents;
    bool _isShowObjUI = false;
    bool _isCanBreak = true;
    std::function<void()> startAction;
    std::function<void()> _endAction;
    float checkInterval = 0;
};

}  // namespace RE
