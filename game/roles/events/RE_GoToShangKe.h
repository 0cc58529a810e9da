#pragma once
// A teacher's class: walks into the room of a free podium, teaches until its shift or the class
// hours end, and walks out again (the teacher's update then gives it its shift back).
#include "roles/events/RoleEvent.h"

namespace Objects::Roles {
class Teacher;
}

namespace RE {

class RE_GoToShangKe : public RoleEvent {
public:
    enum MetaEventName : int { EnterRoom = 0, ShangKe = 1, OutRoom = 2 };

    explicit RE_GoToShangKe(Objects::Roles::Teacher* teacher);

    void OnEnter() override;
    int GetEndName() override { return OutRoom; }
    void RoleActionCondition() override;
    void MoveNextTarget() override;
    // Teaching: the lesson ends with the class hours (the hour wakes the teacher) or the shift.
    uint64_t QuietFrames(float dt) const override;
    void CatchUpQuiet(uint64_t frames, float dt) override;

private:
    Objects::Roles::Teacher* _teacher = nullptr;
};

}  // namespace RE
