#pragma once
// The mission kinds: each reads its target from the row's targetData, counts its progress from the
// world and knows where the player can work on it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigRows.h"
#include "foundation/Constant.h"

namespace Managers {

class TaskDomain {
public:
    explicit TaskDomain(const Ondo::Data::TaskConfig& row);
    virtual ~TaskDomain() = default;

    int taskId = 0;
    Constant::TaskType type = Constant::TaskType::Default;
    int targetValue = 0;
    std::vector<std::string> datas;
    // Whether targetData read as the kind needs (the validator refuses rows that do not).
    bool parsed = false;

    // The progress now; nothing for kinds counted by events (or a kind whose world lacks the target).
    virtual std::optional<int> Progress() const { return std::nullopt; }
    // Moves the player towards the target; true when it did something and the panel may close.
    virtual bool GotoTarget() { return false; }

    // The kind object of a row; a base object for kinds without their own class.
    static std::unique_ptr<TaskDomain> Make(const Ondo::Data::TaskConfig& row);

protected:
    // datas[i] as an integer.
    std::optional<int> Int(size_t i) const;
};

class BuildBuildingDomain : public TaskDomain {
public:
    explicit BuildBuildingDomain(const Ondo::Data::TaskConfig& row);
    Constant::BuildingID buildingId = Constant::BuildingID::Gate;
    std::optional<int> Progress() const override;
    bool GotoTarget() override;
};

class BuildRoomDomain : public TaskDomain {
public:
    explicit BuildRoomDomain(const Ondo::Data::TaskConfig& row);
    Constant::RoomID roomId = Constant::RoomID::RegisterRoom;
    std::optional<int> Progress() const override;
    bool GotoTarget() override;
};

class LvUpItemDomain : public TaskDomain {
public:
    explicit LvUpItemDomain(const Ondo::Data::TaskConfig& row);
    Constant::RoomID roomID = Constant::RoomID::RegisterRoom;
    Constant::ItemID itemID = Constant::ItemID::None;
    int needLv = 0;
    std::optional<int> Progress() const override;
    bool GotoTarget() override;
};

class HireWorkerDomain : public TaskDomain {
public:
    explicit HireWorkerDomain(const Ondo::Data::TaskConfig& row);
    Constant::RoleID roleId = Constant::RoleID::EveryOne;
    std::optional<int> Progress() const override;
    bool GotoTarget() override;
};

class CompleteEventDomain : public TaskDomain {
public:
    explicit CompleteEventDomain(const Ondo::Data::TaskConfig& row);
    std::vector<Constant::ItemID> eventItemIDs;
    bool Counts(Constant::ItemID id) const;
    bool GotoTarget() override;
};

class UnLockMapDomain : public TaskDomain {
public:
    explicit UnLockMapDomain(const Ondo::Data::TaskConfig& row);
    Constant::MapID targetMapId = Constant::MapID::Default;
    std::optional<int> Progress() const override;
    bool GotoTarget() override;
};

// Whether targetData reads as the kind needs (ids of their tables aside).
bool TaskTargetParses(int taskType, const std::string& targetData);

}  // namespace Managers
