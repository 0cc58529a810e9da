// The quiet stretches of a visit: while the student acts at an item and only the end condition's clock
// runs, or waits in a queue behind somebody, the frames ahead are skipped; the clock runs on when it wakes.
#include <algorithm>
#include <cstdint>

#include "config/GameConfigManager.h"
#include "roles/Role.h"
#include "roles/events/RE_StudentRoutine.h"
#include "roles/metaevents/MetaEvent.h"
#include "time/TimeManager.h"

namespace RE {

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

uint64_t RE_StudentRoutine::QuietFrames(float dt) const {
    if (dt <= 0) return 0;
    // Behind somebody in a queue until the queue moves, and that wakes the student.
    if (IsWaitingQuietly()) return kMaxQuietFrames;
    if (!InQuietUse()) return 0;
    const RoleEventItemConditionType type = CurrentRow()->itemConditionType;
    // A night in bed ends with the hour, and the hour wakes every student.
    if (type == RoleEventItemConditionType::SleepTime) return SleepEnds() ? 0 : kMaxQuietFrames;
    return FramesToTimer(dt, GameConfigManager::instance().GetItemCheckTime(role->TargetUid),
                         type == RoleEventItemConditionType::Study);
}

void RE_StudentRoutine::CatchUpQuiet(uint64_t frames, float dt) {
    if (!InQuietUse()) return;
    RunTicksOn(frames, dt, CurrentRow()->itemConditionType != RoleEventItemConditionType::SleepTime);
}

bool RE_StudentRoutine::SleepEnds() const {
    const int hour = TimeManager::GetInstance()->GetCurrentHour();
    const auto* lines = TimeManager::GetInstance()->BusinessTimeDic.Get(TimeManager::ScheduleType::ShuiJiao);
    if (!lines) return false;
    return std::any_of(lines->begin(), lines->end(),
                       [hour](const auto& line) { return hour >= line.endTime && hour < line.startTime; });
}

}  // namespace RE
