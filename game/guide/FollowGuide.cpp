/*
 * Steps that poll every tenth of a second until a camera move or a student's progress is complete,
 * then call GuideManager::nextStep. StartUp takes a new run number, finds its target, sets
 * IsActive and hands over to Wait, which reads that number again and drops out once the step is
 * finished or restarted. Camera requests go out as EventManager broadcasts.
 */
#include "guide/FollowGuide.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "foundation/EventManager.h"
#include "foundation/Global.h"
#include "guide/GuideManager.h"
#include "presentation/CameraCtrl.h"
#include "roles/Spawner.h"
#include "roles/Student.h"
#include "world/GameManager.h"
#include "world/Room.h"

namespace Guide {

using Objects::Roles::Student;

int DataInt(const std::vector<std::string>& data, size_t index) {
    if (index >= data.size()) return 0;
    int v = 0;
    const std::string& s = data[index];
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Digits followed by anything else count as no number: "12x" parses as 12 but leaves p short
    // of the end, so the answer is 0.
    return ec == std::errc{} && p == s.data() + s.size() ? v : 0;
}

// --- Room ---

void RoomFollowGuide::Parse(const std::vector<std::string>& data) {
    _bId = static_cast<Constant::BuildingID>(DataInt(data, 1));
    _bIdx = DataInt(data, 2);
    _rIdx = DataInt(data, 3);
}

engine::Routine RoomFollowGuide::StartUp() {
    const int run = ++_run;
    while (!target) {
        if (GameManager* gm = GameManager::GetInstance())
            if (Objects::Room* room = gm->GetRoom(_bId, _bIdx, _rIdx)) target = room->GetNode();
        if (target) break;
        co_await engine::WaitForSeconds{0.1f};
        // Another StartUp during the pause has raised _run; the older routine leaves so that only
        // the newest goes on to Wait.
        if (run != _run) co_return;
    }
    // Wait takes a camera without focus as arrived, so this has to go out before it polls.
    EventManager::Get().OnCameraFocus.BroadCastEvent(target->Position(), CameraFocusPos::Center, true);
    // Set before Wait, whose StillRunning test would otherwise fail at once and never reach
    // nextStep.
    IsActive = true;
    co_await Wait();
}

engine::Routine RoomFollowGuide::Wait() {
    const int run = _run;
    while (CameraCtrl::IsFocus() && StillRunning(run)) co_await engine::WaitForSeconds{0.1f};
    // The loop also ends when the step was finished or restarted; calling nextStep then would skip
    // a step.
    if (StillRunning(run)) GuideManager::GetInstance()->nextStep();
}

// --- Student ---

void StudentFollowGuide::Parse(const std::vector<std::string>& data) {
    const std::string name = data.size() > 1 ? data[1] : std::string();
    if (auto t = ParseEnum<StudentTarget>(name)) {
        _studentTarget = *t;
    } else {
        engine::Log::Error("StudentFollowGuide StudentTarget发现未知类型:{}", name);
        _studentTarget = StudentTarget::Null;
    }
}

Student* StudentFollowGuide::FindStudent() {
    if (_student && !_student->IsDestroyed()) return _student.Get();
    _student = nullptr;
    Spawner* spawner = Spawner::GetInstance();
    GameManager* gm = GameManager::GetInstance();
    if (!spawner || !gm) return nullptr;
    // The first student on the roster; a new one when there is none (an empty list included).
    if (const auto* list = gm->RoleDic.Get(Constant::RoleID::XueSheng))
        for (auto* r : *list)
            if (auto* s = dynamic_cast<Student*>(r); s && !s->IsDestroyed()) {
                _student = s;
                break;
            }
    if (!_student) _student = spawner->CreateStudent(nullptr, -2);
    target = _student ? _student->GetNode() : nullptr;
    // Sent only when a student is newly picked: a kept one returns at the top, so polling does not
    // repeat the request.
    if (target) EventManager::Get().OnCameraStartFollow.BroadCastEvent(target.Get());
    return _student.Get();
}

engine::Routine StudentFollowGuide::StartUp() {
    const int run = ++_run;
    while (!FindStudent()) {
        co_await engine::WaitForSeconds{0.1f};
        if (run != _run) co_return;
    }
    IsActive = true;
    co_await Wait();
}

bool StudentFollowGuide::Reached(const Student& s, bool& headingHome) const {
    switch (_studentTarget) {
        case StudentTarget::BaoDao:
            return s.IsInPosition;
        case StudentTarget::ZhuCe:
            return s.IsRegistered;
        case StudentTarget::JinRuSuShe:
            // First bound for the dormitory, then inside a room there.
            if (!headingHome) headingHome = Global::GetBuildingID(s.TargetUid) == Constant::BuildingID::Dormitory;
            return headingHome && s.IsInRoom;
        // Null, which Parse also sets for an unknown name, counts as reached, so such a step ends
        // on its first check.
        default:
            return true;
    }
}

engine::Routine StudentFollowGuide::Wait() {
    const int run = _run;
    bool headingHome = false;
    const Student* followed = nullptr;
    while (StillRunning(run)) {
        // A student that went away is replaced by the next one (looked up, or made).
        Student* s = FindStudent();
        // A replacement has to head for the dormitory itself; the earlier student's progress does
        // not count.
        if (s != followed) headingHome = false;
        followed = s;
        if (s && Reached(*s, headingHome)) break;
        co_await engine::WaitForSeconds{0.1f};
    }
    if (!StillRunning(run)) co_return;
    EventManager::Get().OnCameraEndFollow.BroadCastEvent();
    GuideManager::GetInstance()->nextStep();
}

void StudentFollowGuide::Finish() {
    IsActive = false;
    EventManager::Get().OnCameraEndFollow.BroadCastEvent();
}

}  // namespace Guide
