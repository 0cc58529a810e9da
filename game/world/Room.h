#pragma once
// A room of a building: its kind, its items, its doors and queue, how many students are inside or on
// their way, and whether it is built or next in line to be built (pre-built).
//
// Scene fields: {"type": "Room", "id": 2, "index": 0, "items"?: [paths], "inPoints"?: [paths],
// "outPoints"?: [paths], "queuePoints"?: [paths]}. Named children: "交互区域/inRoomGround" (focus spot
// and the build marker "+HAO" below it), "环境" (furnishing), "Tips_01" (lack-of-staff marker).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "foundation/Constant.h"
#include "world/Item.h"
#include "world/Queue.h"

namespace Ondo::Data {
struct RoomData;
}

namespace Objects {

class Building;

class Room : public engine::Component {
    ENGINE_COMPONENT(Room)
public:
    engine::Node* FocusTransform = nullptr;
    uint32_t Uid = 0;
    Constant::RoomID id = Constant::RoomID::BedRoom;
    int index = 0;
    std::vector<Item*> items;
    std::vector<engine::Node*> inPoints, outPoints, queuePoints;
    // Students whose current routine targets the room.
    int RoleNum = 0;
    // Students sent to the room and not yet done with it.
    int WillEnterRoleNum = 0;
    bool IsPreBuilt = false;
    bool IsBuilt = false;

    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override { Setup(); }
    // Resolves the lists, hides the tip and builds the queue slots; safe to call more than once.
    void Setup();

    // The building above the room in the scene (looked up once); null when there is none.
    Building* GetParent() const;

    // --- Built state ---
    void UpdateAllRoom(const Ondo::Data::RoomData& roomData);
    // Activates every direct child whose name does not begin with "Tip" / deactivates every one.
    void ShowChildren();
    void HideChildren();

    // --- Staff marker ---
    void CheckBusiness(bool isShow);
    void CheckLackWorker();
    engine::Node* LackWorkerTip() const { return _tipsLackWorker; }

    // --- Queue ---
    bool StartQueue(Roles::RoleBase* role, QueuePoint& point) { return _queue.StartQueue(role, point); }
    void RemoveQueue(Roles::RoleBase* role) { _queue.RemoveQueue(role); }
    // Asked only by queued roles: whether the role is at the head.
    bool IsFirstQueueRole(const Roles::RoleBase* role) const { return _queue.IsHead(role); }
    const std::vector<QueuePoint>& QueueSlots() const { return _queue.Slots(); }
    std::vector<Roles::RoleBase*> QueueRoles() const { return _queue.Waiting(); }

    // --- In-use effects of the items ---
    void ShowItemsEffect();
    void HideItemsEffect();

    // --- Ordering by free desks ---
    int GetKeZhuoCount() const;
    // Negative when this room orders first (more desk points per student on the way).
    int CompareTo(const Room& other) const;
    // The same with the desk counts known (they change only with a level-up).
    int CompareTo(const Room& other, int desks, int otherDesks) const;

    // Tapping: a built room opens its level-up panel, a pre-built one its build popup.
    void OnTap();

private:
    bool setUp_ = false;
    std::vector<std::string> itemPaths_, inPaths_, outPaths_, queuePaths_;
    mutable Building* _parent = nullptr;
    mutable bool parentLooked_ = false;
    engine::Node* _tipsLackWorker = nullptr;
    bool _isShowItemsEffect = true;
    RoleQueue _queue;
};

}  // namespace Objects
