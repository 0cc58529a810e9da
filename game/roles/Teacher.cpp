/*
 * Switches a worker between two routines, its post and a podium, by checking the class timetable
 * every frame it is awake. Update makes the switch itself and otherwise hands the frame to
 * Worker::Update. The rest and walk overrides tell the base class when sleeping would miss such a
 * switch, so the conditions in WalkStaysQuiet must stay in step with those in Update.
 */
#include "roles/Teacher.h"

#include "foundation/Global.h"
#include "roles/events/RE_GoToShangKe.h"
#include "roles/events/RE_GoToWork.h"
#include "roles/events/RoleEvent.h"
#include "world/GameManager.h"

namespace Objects::Roles {

Teacher::Teacher() : _goToShangKe(std::make_unique<RE::RE_GoToShangKe>(this)) {}

// The teaching routine is freed before Worker's destructor runs, and that destructor compares only
// with its own routine, so a current teaching routine must be cleared here.
Teacher::~Teacher() {
    if (m_CurrentRE == _goToShangKe.get()) m_CurrentRE = nullptr;
}

void Teacher::Start() {
    Worker::Start();
    if (const auto* t = TimeManager::GetInstance()->BusinessTimeDic.Get(TimeManager::ScheduleType::ShangKe))
        _tables = *t;
}

bool Teacher::IsClassWindowOpen() const {
    const TimeManager* tm = TimeManager::GetInstance();
    const int hour = tm->GetCurrentHour();
    const int minute = tm->GetCurrentMinute();
    for (const auto& t : _tables) {
        // A class at 8 opens the window from 7:31 to 7:59 here, and the next line takes over from
        // 8:00. The modulo lets hour 23 lead to a class at 0.
        if (t.startTime == (hour + 1) % 24 && minute > 30) return true;
        if (hour >= t.startTime && hour < t.endTime) return true;
    }
    return false;
}

bool Teacher::IsClassNextHour() const {
    const int next = (TimeManager::GetInstance()->GetCurrentHour() + 1) % 24;
    for (const auto& t : _tables)
        if (t.startTime == next) return true;
    return false;
}

bool Teacher::MayRest() const {
    if (m_CurrentRE == _goToShangKe.get()) return true;
    return !IsClassWindowOpen();
}

uint64_t Teacher::RestLimit(float dt) const {
    if (m_CurrentRE == _goToShangKe.get() || !IsClassNextHour()) return Worker::RestLimit(dt);
    // The window opens once the minute passes half past.
    return TimeManager::GetInstance()->FramesPastMinute(30, dt, RE::RoleEvent::kMaxQuietFrames);
}

bool Teacher::WalkStaysQuiet() const {
    if (m_CurrentRE && !m_CurrentRE->isCompleting) {
        const bool open = IsClassWindowOpen();
        if (open && IsWorking && m_CurrentRE == _goToWork.get()) {
            const GameManager* gm = GameManager::GetInstance();
            if (gm && gm->GetNoTeacherTargetJiangTaiPoint() != 0) return false;
        } else if (!open && m_CurrentRE == _goToShangKe.get()) {
            return false;
        }
    }
    return Worker::WalkStaysQuiet();
}

void Teacher::Update() {
    if (Global::IsLoadDone() && m_CurrentRE) {
        const bool open = IsClassWindowOpen();
        if (open && IsWorking && m_CurrentRE == _goToWork.get() && !m_CurrentRE->isCompleting) {
            if (GameManager* gm = GameManager::GetInstance()) {
                if (uint32_t podium = gm->GetNoTeacherTargetJiangTaiPoint()) {
                    // The podium is set before the switch so that it is in place when the teaching
                    // routine begins. The return leaves Worker::Update out of this frame.
                    WishTargetUid = podium;
                    TransitionToEvent(_goToShangKe.get());
                    return;
                }
            }
        } else if (!open && m_CurrentRE == _goToShangKe.get() && !m_CurrentRE->isCompleting) {
            TransitionToEvent(_goToWork.get());
            return;
        }
    }
    Worker::Update();
}

}  // namespace Objects::Roles
