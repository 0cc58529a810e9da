// The quiet stretch of a use: while the student acts at an item and only the end condition's clock
// runs, the frames ahead can be counted and skipped, then run on in one go when the student wakes.
#include <algorithm>

#include "config/GameConfigManager.h"
#include "roles/Role.h"
#include "roles/events/RE_StudentRoutine.h"
#include "roles/metaevents/MetaEvent.h"
#include "time/TimeManager.h"

namespace RE {

using Constant::RoleEventItemConditionType;
using Ondo::Data::GameConfigManager;

namespace {

// A night in bed ends with the hour, and the hour wakes every student: sleep at most this long.
constexpr uint64_t kMaxQuietFrames = 4096;

bool IsClockCondition(RoleEventItemConditionType t) {
    return t == RoleEventItemConditionType::Self || t == RoleEventItemConditionType::Study ||
           t == RoleEventItemConditionType::SleepTime;
}

}  // namespace

bool RE_StudentRoutine::InQuietUse() const {
    if (isCompleted || CurMEName != UseItem) return false;
    const ItemEventDomain* row = CurrentRow();
    const MetaEvent* me = CurrentMetaEvent();
    if (!row || !me || !IsClockCondition(row->itemConditionType)) return false;
    // The acting step: nothing to hand over, no step to finish, no repeating step, the head display up.
    if (me->RunState != MetaEvents::MetaEventState::Running || !me->IsActing || me->IsStepCompleted() ||
        me->IsPreparingToNext() || me->IsRepeating())
        return false;
    return row->itemConditionType == RoleEventItemConditionType::SleepTime || _isShowObjUI;
}

uint64_t RE_StudentRoutine::QuietFrames(float dt) const {
    if (dt <= 0 || !InQuietUse()) return 0;
    const RoleEventItemConditionType type = CurrentRow()->itemConditionType;
    float interval = checkInterval, timer = checkTimer;
    float t = 0;
    if (type == RoleEventItemConditionType::SleepTime) {
        if (SleepEnds()) return 0;
    } else {
        t = GameConfigManager::instance().GetItemCheckTime(role->TargetUid);
    }
    for (uint64_t frame = 0; frame < kMaxQuietFrames; ++frame) {
        interval += dt;
        while (interval > CHECK_INTERVAL) {
            interval -= CHECK_INTERVAL;
            if (type == RoleEventItemConditionType::SleepTime) continue;
            timer += CHECK_INTERVAL;
            const bool due = type == RoleEventItemConditionType::Study ? timer >= t : timer > t;
            if (due) return frame;
        }
    }
    return kMaxQuietFrames;
}

void RE_StudentRoutine::CatchUpQuiet(uint64_t frames, float dt) {
    if (!InQuietUse()) return;
    const bool timed = CurrentRow()->itemConditionType != RoleEventItemConditionType::SleepTime;
    for (uint64_t f = 0; f < frames; ++f) {
        checkInterval += dt;
        while (checkInterval > CHECK_INTERVAL) {
            checkInterval -= CHECK_INTERVAL;
            if (timed) checkTimer += CHECK_INTERVAL;
        }
    }
}

bool RE_StudentRoutine::SleepEnds() const {
    const int hour = TimeManager::GetInstance()->GetCurrentHour();
    const auto* lines = TimeManager::GetInstance()->BusinessTimeDic.Get(TimeManager::ScheduleType::ShuiJiao);
    if (!lines) return false;
    return std::any_of(lines->begin(), lines->end(),
                       [hour](const auto& line) { return hour >= line.endTime && hour < line.startTime; });
}

}  // namespace RE
