// The quiet stretches of a visit: while the student acts at an item and only the end condition's clock
// runs, waits in a queue or waits for the staff's check, the frames ahead are skipped; the clock runs on
// when it wakes.
#include <algorithm>
#include <cstdint>

#include "config/GameConfigManager.h"
#include "roles/Role.h"
#include "roles/events/RE_StudentRoutine.h"
#include "roles/metaevents/IdleWalk.h"
#include "roles/metaevents/MetaEvent.h"
#include "time/TimeManager.h"
#include "world/GameManager.h"

namespace RE {

namespace ME = MetaEvents;

using Constant::RoleEventItemConditionType;
using Ondo::Data::GameConfigManager;

namespace {

bool IsClockCondition(RoleEventItemConditionType t) {
    return t == RoleEventItemConditionType::Self || t == RoleEventItemConditionType::Study ||
           t == RoleEventItemConditionType::SleepTime;
}

}  // namespace

bool RE_StudentRoutine::InQuietUse() const {
    if (CurMEName != UseItem || !IsActingQuietly()) return false;
    const ItemEventDomain* row = CurrentRow();
    if (!row || !IsClockCondition(row->itemConditionType)) return false;
    // The head display is up (a night in bed shows none).
    return row->itemConditionType == RoleEventItemConditionType::SleepTime || _isShowObjUI;
}

const MetaEvents::IdleWalk* RE_StudentRoutine::Standing() const {
    if (CurMEName != Idle || isCompleted || isCompleting) return nullptr;
    return dynamic_cast<const ME::IdleWalk*>(CurrentMetaEvent());
}

bool RE_StudentRoutine::InServedUse() const {
    if (CurMEName != UseItem || !IsActingQuietly()) return false;
    const ItemEventDomain* row = CurrentRow();
    return row && row->itemConditionType == RoleEventItemConditionType::WaitWoker;
}

bool RE_StudentRoutine::WaitsForCheck() const {
    if (!_isShowObjUI || !InServedUse()) return false;
    GameManager* gm = GameManager::GetInstance();
    const auto* staff = gm ? dynamic_cast<const Role*>(gm->GetOtherRole(role->RoleId, role->TargetUid)) : nullptr;
    return staff && !(staff->CheckRole.Get() == role && staff->IsChecked);
}

uint64_t RE_StudentRoutine::QuietFrames(float dt) const {
    if (dt <= 0) return 0;
    // Waiting for somebody else (in a queue, for the staff's check) until that one acts and wakes the
    // student.
    if (IsWaitingQuietly() || WaitsForCheck()) return kMaxQuietFrames;
    if (const ME::IdleWalk* idle = Standing()) return idle->StandingFrames(dt, kMaxQuietFrames);
    if (CurMEName != UseItem || !IsActingQuietly()) return 0;
    // Whatever the end condition, it acts only at a check tick.
    const uint64_t toTick = FramesToTick(dt);
    if (!InQuietUse()) return toTick;
    const RoleEventItemConditionType type = CurrentRow()->itemConditionType;
    // A night in bed ends with the hour, and the hour wakes every student.
    if (type == RoleEventItemConditionType::SleepTime) return SleepEnds() ? toTick : kMaxQuietFrames;
    return FramesToTimer(dt, GameConfigManager::instance().GetItemCheckTime(role->TargetUid),
                         type == RoleEventItemConditionType::Study);
}

void RE_StudentRoutine::CatchUpQuiet(uint64_t frames, float dt) {
    // The check ticks ran on while the student waited for the staff's check (whatever woke it).
    if (InServedUse()) {
        RunTicksOn(frames, dt, false);
        return;
    }
    if (CurMEName == Idle) {
        if (auto* idle = dynamic_cast<ME::IdleWalk*>(CurrentMetaEvent())) idle->CatchUpStanding(frames, dt);
        return;
    }
    if (InQuietUse()) {
        RunTicksOn(frames, dt, CurrentRow()->itemConditionType != RoleEventItemConditionType::SleepTime);
        return;
    }
    // Any other use slept only up to its next check tick: the skipped frames hold none.
    if (CurMEName == UseItem && IsActingQuietly()) RunTicksOn(frames, dt, false);
}

bool RE_StudentRoutine::SleepEnds() const {
    const int hour = TimeManager::GetInstance()->GetCurrentHour();
    const auto* lines = TimeManager::GetInstance()->BusinessTimeDic.Get(TimeManager::ScheduleType::ShuiJiao);
    if (!lines) return false;
    return std::any_of(lines->begin(), lines->end(),
                       [hour](const auto& line) { return hour >= line.endTime && hour < line.startTime; });
}

}  // namespace RE
