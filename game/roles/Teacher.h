#pragma once
// A worker that, during class windows, leaves its post to teach at a free podium and comes back after.
#include <memory>
#include <vector>

#include "roles/Worker.h"

namespace RE {
class RE_GoToShangKe;
}

namespace Objects::Roles {

class Teacher : public Worker {
    ENGINE_COMPONENT(Teacher)
public:
    Teacher();
    ~Teacher() override;

    void Start() override;
    void Update() override;

    // A class window is open: from half past the hour before a class until the class ends.
    bool IsClassWindowOpen() const;
    // A class starts with the next hour (its window opens at half past this one).
    bool IsClassNextHour() const;
    RE::RE_GoToShangKe* GoToShangKe() const { return _goToShangKe.get(); }

protected:
    // At the post, not while a class window is open: the teacher looks for a free podium.
    bool MayRest() const override;
    // The window opening at half past the hour is no event: asleep up to the minute it opens.
    uint64_t RestLimit(float dt) const override;
    // Neither the teacher's own switch of routine nor WorkerUpdate would act in this frame of a walk.
    bool WalkStaysQuiet() const override;

private:
    std::unique_ptr<RE::RE_GoToShangKe> _goToShangKe;
    std::vector<TimeManager::Timeline> _tables;
};

}  // namespace Objects::Roles
