/*
 * Checks and carries out claims and go-to requests for the mission in a slot. Every call resolves
 * the slot afresh through At, against the open list of the current campus, so no record is held
 * between calls. A claim must pass CanClaimTask, then TaskManager closes the mission, and only
 * after that does a particle effect receive the callback that adds the money or diamonds.
 */
#include "tasks/TaskActions.h"

#include <fmt/format.h>

#include "actions/ActionRegistry.h"
#include "config/GameConfigManager.h"
#include "presentation/EffectManager.h"
#include "state/GameDataManager.h"
#include "tasks/TaskManager.h"

using Managers::TaskManager;
using Ondo::Data::GameDataManager;

namespace Actions {

namespace {

// `record` points into the saved open list and goes stale once a mission is added or removed. All
// three stay null for a slot out of range.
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

Actions::Check CanClaimTask(int slot) {
    Slot s = At(slot);
    if (!s.record || !s.task || !s.row) return Actions::Check::Refuse(Actions::Refusal::UnknownId);
    // ClaimTask pays type 1 as money and everything else as diamonds, so other types have to be
    // stopped here.
    if (s.row->awardType != 1 && s.row->awardType != 2) return Actions::Check::Refuse(Actions::Refusal::NotClaimable);
    TaskManager::instance().Recount(*s.record);
    if (s.record->value < s.task->targetValue) return Actions::Check::Refuse(Actions::Refusal::NotDone);
    return Actions::Check::Allow(s.row->awardValue);
}

Actions::Check ClaimTask(int slot) {
    Actions::Check check = Actions::LogRefusal("ClaimTask", CanClaimTask(slot));
    if (!check.Ok()) return check;
    Slot s = At(slot);
    // Copied before CompleteTask, which erases the record and refills the list; `s.record` must
    // not be used after that call.
    const int awardType = s.row->awardType;
    const float value = s.row->awardValue;
    if (!TaskManager::instance().CompleteTask(s.record->id))
        return Actions::LogRefusal("ClaimTask", Actions::Check::Refuse(Actions::Refusal::NotDone));
    auto* effects = EffectManager::GetInstance();
    if (awardType == 1)
        effects->PlayParticle(EffectManager::ParticleName::UIMoney,
                              [value] { GameDataManager::instance().AddMoney(value); });
    else
        effects->PlayParticle(EffectManager::ParticleName::UIDiamond,
                              [value] { GameDataManager::instance().AddDiamond(static_cast<int>(value)); });
    return check;
}

Actions::Check GoToTask(int slot) {
    Slot s = At(slot);
    if (!s.task) return Actions::LogRefusal("GoToTask", Actions::Check::Refuse(Actions::Refusal::UnknownId));
    if (!s.task->GotoTarget()) return Actions::LogRefusal("GoToTask", Actions::Check::Refuse(Actions::Refusal::NoTarget));
    return Actions::Check::Allow();
}

void RegisterTaskActions(ActionRegistry& registry) {
    using K = ArgRule::Kind;
    registry.Add({"ClaimTask", {{"slot", K::Int}}, [](const ActionArgs& a) {
                      // Read before the claim, since afterwards the slot can hold another mission
                      // with a different award.
                      const float award = CanClaimTask(a.Int("slot")).price;
                      Check c = ClaimTask(a.Int("slot"));
                      return Outcome{c, c.Ok() ? fmt::format("award {}", award) : ""};
                  }});
}

}  // namespace Actions
