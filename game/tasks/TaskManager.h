#pragma once
// The missions of the current campus: at most three open at a time (the rest wait in table order),
// progress recounted from the world when something relevant happens, a red point while one is
// complete, and claims that close a task for good.
#include <map>
#include <memory>
#include <vector>

#include "foundation/FEvent.h"
#include "foundation/OrderedMap.h"
#include "foundation/Singleton.h"
#include "state/SaveData.h"
#include "tasks/TaskDomain.h"

namespace Managers {

class TaskManager : public SingletonBase<TaskManager> {
public:
    using TaskType = Constant::TaskType;

    OrderedMap<int, std::unique_ptr<TaskDomain>> TaskDic;

    void Init() override;
    void ResetTask();
    void FreshTasks();
    // Closes a claimed task when it is complete; false (nothing changed) otherwise.
    bool CompleteTask(int taskId);
    // The open records of the kind, in list order; records of ids the campus's table lacks are left out.
    std::vector<Ondo::Data::TaskData*> GetCurTaskDataByType(TaskType type);
    // The open records of known tasks, in list order.
    std::vector<Ondo::Data::TaskData*> GetOpenTasks();
    TaskDomain* GetTask(int taskId) const;
    // Recounts one open task's progress from the world (the kinds counted by events keep theirs).
    void Recount(Ondo::Data::TaskData& record);

    void UpdateBuildBuildingTask();
    void UpdateBuildRoomTask();
    void UpdateLvUpItemTask();
    void UpdateHireWorkerTask();
    void UpdateUnLockMap();
    void UpdateCompleteEventTask(Constant::ItemID itemID);
    void UpdateNormalTask(TaskType type, int value);

private:
    std::vector<Ondo::Data::TaskData>& Open();
    void Rebuild();
    void UpdateCounted(TaskType type);
    void Completed(const Ondo::Data::TaskData& record, const TaskDomain& task);

    // The current campus's open list (in the save).
    std::vector<Ondo::Data::TaskData>* _curTaskDatas = nullptr;
    bool _isHaveCompleted = false;
    std::vector<std::shared_ptr<IRelease>> listeners_;
};

}  // namespace Managers
