/*
 * Keeps the current campus's list of open missions filled, counted and claimed. TaskDic holds one
 * TaskDomain per config row with the rules, while the saved TaskData records hold the progress;
 * the two are joined by mission id. Built, raised, hired and unlocked things are recounted through
 * UpdateCounted, whereas item uses and the remaining kinds arrive through the hooks set in Init.
 * Completed switches the red point on, and FreshTasks can switch it off again. Init only prepares
 * the rules and listeners; ResetTask also fills the list.
 */
#include "tasks/TaskManager.h"

#include <algorithm>

#include "config/GameConfigManager.h"
#include "foundation/EventManager.h"
#include "roles/Role.h"
#include "roles/Student.h"
#include "state/GameDataManager.h"

using Ondo::Data::GameDataManager;
using Ondo::Data::TaskData;

namespace Managers {

void TaskManager::Init() {
    Rebuild();
    // The counts other parts report as they happen.
    RoleHooks::Get().ItemUsed = [](int itemId) {
        instance().UpdateCompleteEventTask(static_cast<Constant::ItemID>(itemId));
    };
    Objects::Roles::Student::UpdateNormalTask() = [](TaskType type, int value) {
        instance().UpdateNormalTask(type, value);
    };
    // Runs after the roster's own handler has taken the hire.
    listeners_.push_back(EventManager::Get().OnGuYong.Subscribe(
        FHandler<Constant::RoleID, int>::Make(this, "TaskHire", [this](Constant::RoleID, int) { UpdateHireWorkerTask(); })));
}

void TaskManager::Rebuild() {
    // Destroys the old domain objects, so pointers obtained from GetTask do not survive a rebuild.
    TaskDic.clear();
    for (const auto& [id, row] : Ondo::Data::GameConfigManager::instance().TaskConfig())
        TaskDic[id] = TaskDomain::Make(row);
    _curTaskDatas = &GameDataManager::instance().GetMapData().tasks;
}

std::vector<TaskData>& TaskManager::Open() {
    // Looked up each time: the current campus changes with a switch.
    _curTaskDatas = &GameDataManager::instance().GetMapData().tasks;
    return *_curTaskDatas;
}

void TaskManager::ResetTask() {
    Rebuild();
    FreshTasks();
}

TaskDomain* TaskManager::GetTask(int taskId) const {
    const auto* task = TaskDic.Get(taskId);
    return task ? task->get() : nullptr;
}

std::vector<TaskData*> TaskManager::GetOpenTasks() {
    std::vector<TaskData*> out;
    for (auto& record : Open())
        if (GetTask(record.id)) out.push_back(&record);
    return out;
}

std::vector<TaskData*> TaskManager::GetCurTaskDataByType(TaskType type) {
    // Asked on every use of an item: without an open task of the kind nothing is allocated.
    std::vector<TaskData*> out;
    for (auto& record : Open())
        if (const TaskDomain* task = GetTask(record.id); task && task->type == type) out.push_back(&record);
    return out;
}

void TaskManager::FreshTasks() {
    auto& open = Open();
    // Empty slots of the initial save are no missions; counted as open they would block new ones.
    std::erase_if(open, [](const TaskData& r) { return r.id < 0; });
    // Only records with a known row take up a place: with a limit of 3 and two such missions open,
    // one is added.
    int n = Constant::Config::TASK_MAX_NUM - static_cast<int>(GetOpenTasks().size());
    const auto& done = GameDataManager::instance().GetMapData().taskCompletedIds;
    for (const auto& [id, task] : TaskDic) {
        if (n <= 0) break;
        if (std::find(done.begin(), done.end(), id) != done.end()) continue;
        if (std::any_of(open.begin(), open.end(), [id](const TaskData& r) { return r.id == id; })) continue;
        open.push_back(TaskData{id, 0});
        --n;
    }
    // Completed announces only while this flag is false, so it is cleared before the recounts. If
    // none of the kinds recounted below sets it again, the red point is switched off.
    _isHaveCompleted = false;
    UpdateBuildBuildingTask();
    UpdateBuildRoomTask();
    UpdateLvUpItemTask();
    UpdateHireWorkerTask();
    UpdateUnLockMap();
    if (!_isHaveCompleted) EventManager::Get().OnTaskRedPointShow.BroadCastEvent(false);
}

void TaskManager::Completed(const TaskData& record, const TaskDomain& task) {
    if (record.value >= task.targetValue && !_isHaveCompleted) {
        _isHaveCompleted = true;
        EventManager::Get().OnTaskRedPointShow.BroadCastEvent(true);
    }
}

void TaskManager::Recount(TaskData& record) {
    TaskDomain* task = GetTask(record.id);
    if (!task) return;
    // Graduation has no Progress of its own; its count lives in the campus record, where -1 (not
    // set) becomes 0.
    if (task->type == TaskType::Graduation) {
        record.value = std::max(0, GameDataManager::instance().GetMapData().graduationNum);
        return;
    }
    // Without an answer the saved value stays, which preserves the tally of item uses.
    if (auto value = task->Progress()) record.value = *value;
}

void TaskManager::UpdateCounted(TaskType type) {
    // Recount changes values but not the list, so the collected pointers stay valid. The lookup
    // returns only records with a domain object, which is why GetTask can be dereferenced.
    for (TaskData* record : GetCurTaskDataByType(type)) {
        Recount(*record);
        Completed(*record, *GetTask(record->id));
    }
}

void TaskManager::UpdateBuildBuildingTask() {
    UpdateCounted(TaskType::BuildBuilding);
}
void TaskManager::UpdateBuildRoomTask() {
    UpdateCounted(TaskType::BuildRoom);
}
void TaskManager::UpdateLvUpItemTask() {
    UpdateCounted(TaskType::LvUpItem);
}
void TaskManager::UpdateHireWorkerTask() {
    UpdateCounted(TaskType::HireWorker);
}
void TaskManager::UpdateUnLockMap() {
    UpdateCounted(TaskType::UnLockMap);
}

void TaskManager::UpdateCompleteEventTask(Constant::ItemID itemID) {
    for (TaskData* record : GetCurTaskDataByType(TaskType::CompleteEvent)) {
        auto* task = static_cast<CompleteEventDomain*>(GetTask(record->id));
        // Starts from 0 when the value is unset: -1 becomes 1 on the first use, not 0. The tally
        // may run past the target.
        if (task->Counts(itemID)) record->value = std::max(0, record->value) + 1;
        Completed(*record, *task);
    }
}

void TaskManager::UpdateNormalTask(TaskType type, int value) {
    for (TaskData* record : GetCurTaskDataByType(type)) {
        // `value` replaces the progress and is not added to it; for Graduation it is ignored in
        // favour of the saved count.
        record->value = type == TaskType::Graduation
                            ? std::max(0, GameDataManager::instance().GetMapData().graduationNum)
                            : value;
        Completed(*record, *GetTask(record->id));
    }
}

bool TaskManager::CompleteTask(int taskId) {
    auto& open = Open();
    auto it = std::find_if(open.begin(), open.end(), [taskId](const TaskData& r) { return r.id == taskId; });
    TaskDomain* task = GetTask(taskId);
    // Compares the stored value without recounting, so a caller that needs a current count runs
    // Recount first, as CanClaimTask does.
    if (it == open.end() || !task || it->value < task->targetValue) return false;
    // Both steps must come before FreshTasks: the erase frees the place to fill, and the completed
    // id keeps the same mission from being opened again. `it` is invalid from here on.
    open.erase(it);
    GameDataManager::instance().GetMapData().taskCompletedIds.push_back(taskId);
    FreshTasks();
    return true;
}

}  // namespace Managers
