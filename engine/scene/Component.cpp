/*
 * Forwards a component's sleep, wake and coroutine calls to the engine, and keeps its enabled flag
 * in step with the OnEnable and OnDisable hooks.
 */
#include "engine/scene/Component.h"

#include "engine/Engine.h"
#include "engine/scene/Node.h"

namespace engine {

Component::~Component() { token_->alive = false; }

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !IsDestroyed() && node_ && node_->ActiveInHierarchy();
}

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Before Awake, or under an inactive node, only the flag changes; no hook runs.
    if (!awoken_ || IsDestroyed() || !node_->ActiveInHierarchy()) return;
    if (e) {
        GetEngine().Rejoin(this);
        OnEnable();
    } else {
        OnDisable();
    }
}

void Component::SleepUntil(double due) {
    if (!destroyed_) GetEngine().SleepComponent(this, due);
}

void Component::WakeUp() {
    if (sleepTicket_ != 0) GetEngine().WakeComponent(this);
}

RoutineId Component::StartCoroutine(Routine routine) {
    // Id 0 is also what Start answers for a routine that ended before its first wait.
    if (IsDestroyed()) return 0;
    return GetEngine().Routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) { GetEngine().Routines().Stop(id); }

void Component::StopAllCoroutines() { GetEngine().Routines().StopAll(this); }

}  // namespace engine
