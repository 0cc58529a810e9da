#pragma once
// A staff member tied to one building: claims a post (an item point of its kind) there, walks in and
// works its shift routine until its schedule's open hours end, then walks out and is removed.
#include <memory>

#include "roles/Role.h"
#include "time/TimeManager.h"

namespace RE {
class RE_GoToWork;
}

namespace Objects::Roles {

class Worker : public Role {
    ENGINE_COMPONENT(Worker)
public:
    // Agent speeds: normal, and the range drawn when hurrying outside rooms.
    static constexpr float kNormalSpeed = 10;
    static constexpr float kHurryMinSpeed = 16;
    static constexpr float kHurryMaxSpeed = 25;

    Worker();
    ~Worker() override;

    // The post's item has a point for students: this worker serves students.
    bool IsToStudentWork = false;
    Constant::BuildingID WorkBuildingId = Constant::BuildingID::Gate;
    int WorkBuildingIdx = 0;
    // On duty. Cleared when the schedule's open hours end or on dismissal.
    bool IsWorking = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Claims a post; without one the worker takes one hire of its kind off the list and is destroyed.
    void Init() override;
    // Init, then placed already at work: in its room, in the school, beside its post's item.
    void InitBySaveData();
    // When on duty: goes off duty and answers true.
    bool Dismissal();
    // The open window of the worker's schedule.
    TimeManager::Timeline GetScheduleByRoleID() const;
    static TimeManager::ScheduleType ScheduleOf(Constant::RoleID id);

    bool GetWorkBuilding(Constant::BuildingID& bId, int& bIdx) const override {
        bId = WorkBuildingId;
        bIdx = WorkBuildingIdx;
        return true;
    }
    RE::RE_GoToWork* GoToWork() const { return _goToWork.get(); }
    // Init found no post: the object is going away.
    bool HasNoPost() const { return _noPost; }

protected:
    // Hurrying out of rooms while on duty, then the end of the shift. The role update follows.
    void WorkerUpdate();
    // Whether the kind may sleep through a quiet stretch of its routine now.
    virtual bool MayRest() const { return true; }
    // Frames of `dt` the kind may sleep at most, whatever its routine's clock allows.
    virtual uint64_t RestLimit(float dt) const;
    // At the end of a frame at the post in which only the routine's clock ran: asleep until it acts.
    void TryRest();
    // WorkerUpdate would change nothing in this frame of a walk (read-only).
    bool WalkStaysQuiet() const override;
    SpeedChange DueSpeedChange(const TimeManager& tm) const;
    // On duty past the schedule's open hours.
    bool ShiftEnds(const TimeManager& tm) const;

    std::unique_ptr<RE::RE_GoToWork> _goToWork;
    bool _isComputeSpeed = false;
    bool _noPost = false;
};

}  // namespace Objects::Roles
