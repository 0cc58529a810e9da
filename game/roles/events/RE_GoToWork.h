#pragma once
// A staff member's shift at its post (RegisterPointUid): walks in, works cycle after cycle (serving
// the students who stand at its item, when it serves students) until off duty, and walks out.
#include "roles/events/RoleEvent.h"

namespace Objects::Roles {
class Worker;
}

namespace RE {

class RE_GoToWork : public RoleEvent {
public:
    enum MetaEventName : int { EnterSchool = 0, EnterRoom = 1, Work = 2, OutRoom = 3, OutSchool = 4 };

    // A work cycle of a worker that serves nobody.
    static constexpr float kWorkCycleSeconds = 5.f;

    explicit RE_GoToWork(Objects::Roles::Worker* worker);

    void OnEnter() override;
    int GetEndName() override { return OutRoom; }
    void RoleActionCondition() override;
    void MoveNextTarget() override;
    // At the post, working a cycle or serving a student: only the cycle's clock runs.
    uint64_t QuietFrames(float dt) const override;
    void CatchUpQuiet(uint64_t frames, float dt) override;

private:
    Objects::Roles::Worker* _worker = nullptr;
};

}  // namespace RE
