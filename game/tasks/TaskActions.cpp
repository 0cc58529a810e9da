#include "tasks/TaskActions.h"

#include "config/GameConfigManager.h"
#include "presentation/EffectManager.h"
#include "state/GameDataManager.h"
#include "tasks/TaskManager.h"

using Managers::TaskManager;
using Ondo::Data::GameDataManager;

namespace Actions {

namespace {

struct Slot {
    Ondo::Data::TaskData* record = nullptr;
    Managers::TaskDomain* task = nullptr;
    const Ondo::Data::TaskConfig* row = nullptr;
};

Slot At(int slot) {
    auto& tasks = TaskManager::instance();
    const auto open = tasks.GetOpenTasks();
    if (slot < 0 || slot >= static_cast<int>(open.size())) return {};
    Slot s{open[slot], tasks.GetTask(open[slot]->id), nullptr};
    s.row = Ondo::Data::GameConfigManager::instance().TaskConfig().Get(s.record->id);
    return s;
}

}  // namespace

ActionResult CanClaimTask(int slot) {
    Slot s = At(slot);
    if (!s.record || !s.task || !s.row) return ActionResult::Refuse("没有这个任务");
    if (s.row->awardType != 1 && s.row->awardType != 2) return ActionResult::Refuse("任务奖励类型无法领取");
    TaskManager::instance().Recount(*s.record);
    if (s.record->value < s.task->targetValue) return ActionResult::Refuse("任务未完成");
    return ActionResult::Allow(s.row->awardValue);
}

ActionResult ClaimTask(int slot) {
    ActionResult check = LogRefusal("ClaimTask", CanClaimTask(slot));
    if (!check) return check;
    Slot s = At(slot);
    const int awardType = s.row->awardType;
    const float value = s.row->awardValue;
    if (!TaskManager::instance().CompleteTask(s.record->id))
        return LogRefusal("ClaimTask", ActionResult::Refuse("任务未完成"));
    auto* effects = EffectManager::GetInstance();
    if (awardType == 1)
        effects->PlayParticle(EffectManager::ParticleName::UIMoney,
                              [value] { GameDataManager::instance().AddMoney(value); });
    else
        effects->PlayParticle(EffectManager::ParticleName::UIDiamond,
                              [value] { GameDataManager::instance().AddDiamond(static_cast<int>(value)); });
    return check;
}

ActionResult GoToTask(int slot) {
    Slot s = At(slot);
    if (!s.task) return LogRefusal("GoToTask", ActionResult::Refuse("没有这个任务"));
    if (!s.task->GotoTarget()) return LogRefusal("GoToTask", ActionResult::Refuse("没有可前往的目标"));
    return ActionResult::Allow();
}

}  // namespace Actions
