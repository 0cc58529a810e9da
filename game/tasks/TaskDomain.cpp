/*
 * Turns a mission row into an object that knows its target, counts progress towards it and leads
 * the player there. Make picks the class by task type; the base constructor splits targetData at
 * commas, then the subclass reads its own positions. Progress counts afresh on each call and
 * stores nothing, and an empty answer makes TaskManager keep the saved value. GotoTarget asks for
 * a camera move or a popup through EventManager and answers true, or finds nothing to show and
 * answers false. The world is reached through World(), which is null while no GameManager exists.
 */
#include "tasks/TaskDomain.h"

#include <algorithm>

#include "config/ConfigParse.h"
#include "engine/core/Log.h"
#include "foundation/EventManager.h"
#include "presentation/CameraFocusPos.h"
#include "foundation/Global.h"
#include "foundation/Text.h"
#include "state/GameDataManager.h"
#include "ui/UIConst.h"
#include "world/Building.h"
#include "world/GameManager.h"
#include "world/Item.h"
#include "world/Room.h"

using engine::Log;
using Objects::Building;
using Objects::Item;
using Objects::Room;

namespace Managers {

namespace {

GameManager* World() {
    return GameManager::HasInstance() ? GameManager::GetInstance() : nullptr;
}

// The room's uid also carries its building's id and index, so the building is looked up from the
// uid alone.
Building* BuildingOf(const Room* room) {
    GameManager* gm = World();
    if (!gm || !room) return nullptr;
    return gm->GetBuilding(Global::GetBuildingID(room->Uid), static_cast<int>(Global::GetBuildingIdx(room->Uid)));
}

// A built room of a built building.
bool InUse(const Room* room) {
    // BuildingOf accepts a null room, so callers may pass the result of a failed lookup and get
    // false.
    const Building* b = BuildingOf(room);
    return room && room->IsBuilt && b && b->IsBuilt;
}

void Focus(engine::Node* focus, engine::Node* fallback) {
    // The object's dedicated focus node wins over its own node; with neither, nothing is
    // broadcast.
    engine::Node* n = focus ? focus : fallback;
    if (!n) return;
    EventManager::Get().OnCameraFocus.BroadCastEvent(n->Position(), CameraFocusPos::Center, false);
}

void Focus(Building* b) {
    Focus(b->FocusTransform, b->GetNode());
}
void Focus(Room* r) {
    Focus(r->FocusTransform, r->GetNode());
}
void Focus(Item* i) {
    Focus(i->FocusTransform, i->GetNode());
}

}  // namespace

bool TaskTargetParses(int taskType, const std::string& targetData) {
    return Ondo::Data::ParseTaskTarget(taskType, targetData).has_value();
}

// A lone value is taken as the target, so "50" gives 50. With several values the target stays 0
// here, and the subclass constructor, which runs afterwards, sets it from its own position.
TaskDomain::TaskDomain(const Ondo::Data::TaskConfig& row)
    : taskId(row.id), type(static_cast<Constant::TaskType>(row.taskType)), datas(Text::Split(row.targetData, ',')) {
    parsed = TaskTargetParses(row.taskType, row.targetData);
    if (datas.size() == 1) targetValue = Int(0).value_or(0);
}

std::optional<int> TaskDomain::Int(size_t i) const {
    // A missing position gives nothing, as does a failed parse, and the constructors turn that
    // into 0 with value_or.
    return i < datas.size() ? Ondo::Data::ParseInt(datas[i]) : std::nullopt;
}

// TaskManager casts missions of type CompleteEvent to CompleteEventDomain without a check, so that
// case must keep returning this class. Kinds that fall to the base object have no Progress of
// their own; their values are set by TaskManager.
std::unique_ptr<TaskDomain> TaskDomain::Make(const Ondo::Data::TaskConfig& row) {
    using T = Constant::TaskType;
    switch (static_cast<T>(row.taskType)) {
        case T::BuildBuilding:
            return std::make_unique<BuildBuildingDomain>(row);
        case T::BuildRoom:
            return std::make_unique<BuildRoomDomain>(row);
        case T::LvUpItem:
            return std::make_unique<LvUpItemDomain>(row);
        case T::HireWorker:
            return std::make_unique<HireWorkerDomain>(row);
        case T::CompleteEvent:
            return std::make_unique<CompleteEventDomain>(row);
        case T::UnLockMap:
            return std::make_unique<UnLockMapDomain>(row);
        default:
            return std::make_unique<TaskDomain>(row);
    }
}

// --- Build a building ---

BuildBuildingDomain::BuildBuildingDomain(const Ondo::Data::TaskConfig& row) : TaskDomain(row) {
    // The order is building id, count: "3,2" asks for two built buildings of id 3.
    buildingId = static_cast<Constant::BuildingID>(Int(0).value_or(0));
    targetValue = Int(1).value_or(0);
}

std::optional<int> BuildBuildingDomain::Progress() const {
    GameManager* gm = World();
    const auto buildings = gm ? gm->GetBuildings(buildingId) : std::vector<Building*>{};
    // Nothing is returned rather than 0, because Recount would write a 0 over the saved progress.
    // This also covers the time when there is no world.
    if (buildings.empty()) {
        Log::Error("任务-id:{}没有找到房间 + buildingId: {}", taskId, static_cast<int>(buildingId));
        return std::nullopt;
    }
    return static_cast<int>(std::count_if(buildings.begin(), buildings.end(), [](Building* b) { return b->IsBuilt; }));
}

bool BuildBuildingDomain::GotoTarget() {
    GameManager* gm = World();
    if (!gm) return false;
    // Goes to the first unbuilt one in the world's order; when all are built the answer is false
    // and the panel stays open.
    for (Building* b : gm->GetBuildings(buildingId))
        if (!b->IsBuilt) {
            Focus(b);
            return true;
        }
    return false;
}

// --- Build a room ---

BuildRoomDomain::BuildRoomDomain(const Ondo::Data::TaskConfig& row) : TaskDomain(row) {
    // The order is room id, count, as for buildings.
    roomId = static_cast<Constant::RoomID>(Int(0).value_or(0));
    targetValue = Int(1).value_or(0);
}

std::optional<int> BuildRoomDomain::Progress() const {
    GameManager* gm = World();
    const auto rooms = gm ? gm->GetRoomsByRoomId(roomId) : std::vector<Room*>{};
    if (rooms.empty()) {
        Log::Error("任务-id:{}没有找到房间 + roomID: {}", taskId, static_cast<int>(roomId));
        return std::nullopt;
    }
    // A built room counts only while its building is built as well.
    return static_cast<int>(std::count_if(rooms.begin(), rooms.end(), InUse));
}

bool BuildRoomDomain::GotoTarget() {
    GameManager* gm = World();
    if (!gm) return false;
    for (Room* r : gm->GetRoomsByRoomId(roomId))
        if (!r->IsBuilt) {
            Focus(r);
            return true;
        }
    return false;
}

// --- Raise items ---

LvUpItemDomain::LvUpItemDomain(const Ondo::Data::TaskConfig& row) : TaskDomain(row) {
    // The order is room id, item id, count, level: "2,14,3,5" asks for three items of id 14, in
    // rooms of id 2, at level 5 or higher.
    roomID = static_cast<Constant::RoomID>(Int(0).value_or(0));
    itemID = static_cast<Constant::ItemID>(Int(1).value_or(0));
    targetValue = Int(2).value_or(0);
    needLv = Int(3).value_or(0);
}

std::optional<int> LvUpItemDomain::Progress() const {
    GameManager* gm = World();
    const auto rooms = gm ? gm->GetRoomsByRoomId(roomID) : std::vector<Room*>{};
    if (rooms.empty()) {
        Log::Error("任务-id:{}没有找到房间 + roomID: {}", taskId, static_cast<int>(roomID));
        return std::nullopt;
    }
    int count = 0;
    for (Room* r : rooms) {
        if (!InUse(r)) continue;
        // Each matching item counts once, so one room can supply several. With needLv 5, levels 5,
        // 7 and 4 add 2.
        for (Item* item : r->items)
            if (item && item->id == itemID && item->Lv >= needLv) ++count;
    }
    return count;
}

bool LvUpItemDomain::GotoTarget() {
    GameManager* gm = World();
    if (!gm) return false;
    const auto rooms = gm->GetRoomsByRoomId(roomID);
    // Items that can be raised come first; an unbuilt room is shown only when no built room has a
    // matching item below needLv.
    for (Room* r : rooms) {
        if (!r->IsBuilt) continue;
        for (Item* item : r->items)
            if (item && item->id == itemID && item->Lv < needLv) {
                Focus(item);
                return true;
            }
    }
    for (Room* r : rooms)
        if (!r->IsBuilt) {
            Focus(r);
            return true;
        }
    return false;
}

// --- Hire staff ---

HireWorkerDomain::HireWorkerDomain(const Ondo::Data::TaskConfig& row) : TaskDomain(row) {
    roleId = static_cast<Constant::RoleID>(Int(0).value_or(0));
    targetValue = Int(1).value_or(0);
}

std::optional<int> HireWorkerDomain::Progress() const {
    // Read from the saved data, not the placed objects, so this count needs no world.
    return Ondo::Data::GameDataManager::instance().GetWorkerNumById(roleId);
}

bool HireWorkerDomain::GotoTarget() {
    EventManager::Get().OnPopUI.BroadCastEvent(std::string(UIConst::Popup_ZhaoMu));
    return true;
}

// --- Uses of items ---

CompleteEventDomain::CompleteEventDomain(const Ondo::Data::TaskConfig& row) : TaskDomain(row) {
    // The last number is the count and those before it are item ids: "12,15,30" asks for 30 uses
    // of items 12 and 15 together. This class leaves Progress at the base's empty answer, since
    // past uses cannot be counted from the world; the saved value is the only tally.
    if (auto target = Ondo::Data::ParseTaskTarget(row.taskType, row.targetData)) {
        targetValue = target->back();
        target->pop_back();
        for (int id : *target) eventItemIDs.push_back(static_cast<Constant::ItemID>(id));
    }
}

bool CompleteEventDomain::Counts(Constant::ItemID id) const {
    return std::find(eventItemIDs.begin(), eventItemIDs.end(), id) != eventItemIDs.end();
}

bool CompleteEventDomain::GotoTarget() {
    GameManager* gm = World();
    if (!gm) return false;
    // Items in unbuilt rooms or buildings are passed over.
    auto usable = [gm](Item* item) { return item && InUse(gm->GetRoom(item->Uid)); };
    // An item not bought yet (level 0) takes priority, whichever of the listed ids it belongs to.
    for (Constant::ItemID id : eventItemIDs)
        for (Item* item : gm->GetItemsByItemId(id))
            if (usable(item) && item->Lv == 0) {
                Focus(item);
                return true;
            }
    // Otherwise the lowest level among all listed ids wins. The strict comparison keeps the first
    // of equals: levels 3, 1, 1 choose the second item.
    Item* lowest = nullptr;
    for (Constant::ItemID id : eventItemIDs)
        for (Item* item : gm->GetItemsByItemId(id))
            if (usable(item) && (!lowest || item->Lv < lowest->Lv)) lowest = item;
    if (!lowest) return false;
    Focus(lowest);
    return true;
}

// --- Unlock a campus ---

UnLockMapDomain::UnLockMapDomain(const Ondo::Data::TaskConfig& row) : TaskDomain(row) {
    targetMapId = static_cast<Constant::MapID>(Int(0).value_or(0));
    // The lone value in targetData is the campus id, which the base constructor has just taken as
    // the target. Progress here is only 0 or 1, so the target has to be set back to 1.
    targetValue = 1;
}

std::optional<int> UnLockMapDomain::Progress() const {
    // An unset -1 counts as locked.
    return Ondo::Data::GameDataManager::instance().GetMapData(targetMapId).isUnLocked == 1 ? 1 : 0;
}

bool UnLockMapDomain::GotoTarget() {
    EventManager::Get().OnPopUI.BroadCastEvent(std::string(UIConst::Popup_Map));
    return true;
}

}  // namespace Managers
