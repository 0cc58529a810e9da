#pragma once
// The world manager of a campus scene. On creation it registers every active building, room, item
// and item point under its packed uid, in registration order (buildings in scene order, then each
// building's rooms, each room's items, each item's points), keeps the roster of live roles by kind,
// answers the world lookups, hands points and rooms out to roles, and runs the scene's routines
// (canvases and start-up, the 20-second heartbeat, the first seven-day login prompt, the pacing of
// special events). Every map iterates in registration order and nothing is removed from them.
//
// Scene fields: {"type": "GameManager", "FrameRate"?: 60, "root"?: "Environment"}.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/Constant.h"
#include "foundation/OrderedMap.h"
#include "foundation/Singleton.h"
#include "world/RoleBase.h"

namespace Objects {
class Building;
class Room;
class Item;
class ItemPoint;
}  // namespace Objects

class GameManager : public SceneSingleton<GameManager> {
    ENGINE_COMPONENT(GameManager)
public:
    using Role = Objects::Roles::RoleBase;
    using BuildingID = Constant::BuildingID;
    using RoomID = Constant::RoomID;
    using RoomType = Constant::RoomType;
    using ItemID = Constant::ItemID;
    using RoleID = Constant::RoleID;

    // Set by the first heartbeat; cleared by a campus switch.
    GAME_STATIC(bool, IsInit, false)

    int FrameRate = 60;
    // The node whose subtree holds the buildings; "Environment" when not set.
    engine::Node* root = nullptr;
    // Live roles by kind, each list in order of addition.
    OrderedMap<RoleID, std::vector<Role*>> RoleDic;

    void Deserialize(const nlohmann::json& fields) override;
    void Init() override;
    void InitList();

    // --- Lookups (list lookups answer new lists; positional and uid lookups null when absent) ---
    std::vector<Objects::Building*> GetBuildings(BuildingID bId) const;
    std::vector<Objects::Building*> GetBuildings() const;
    Objects::Building* GetBuilding(BuildingID bId, int bIdx) const;
    std::vector<Objects::Room*> GetRooms() const;
    std::vector<Objects::Room*> GetRoomsByRoomId(RoomID id) const;
    std::vector<Objects::Room*> GetRoomsByType(RoomType type) const;
    // The same list without a copy; valid until the next registration.
    const std::vector<Objects::Room*>& RoomsOfType(RoomType type) const;
    std::vector<Objects::Item*> GetItemsByItemId(ItemID id) const;
    std::vector<Objects::Item*> GetItems() const;
    const std::vector<Objects::Item*>& GetJiangTais() const { return _jiangTais; }
    Objects::Room* GetRoom(BuildingID bId, int bIdx, int rIdx) const;
    // The room of any room, item or point uid inside it.
    Objects::Room* GetRoom(uint32_t uid) const;
    Objects::Item* GetItem(BuildingID bId, int bIdx, int rIdx, int iIdx) const;
    // The item of an item or point uid.
    Objects::Item* GetItem(uint32_t uid) const;
    Objects::ItemPoint* GetPoint(uint32_t uid) const;

    // --- Roster ---
    void AddRole(RoleID id, Role* role);
    // Clears the role's own point, takes it off the roster and destroys its object (only when the
    // roster has a list for its kind).
    void RemoveRole(Role* role);
    // Takes a role off the roster without touching it (a role that is going away).
    void ForgetRole(const Role* role);
    int GetRoleAmount(RoleID id) const;
    int GetWorkerAmountInBuilding(RoleID id, BuildingID bId, int bIdx) const;
    int GetRegRoleAmount(RoleID roleID) const;
    int GetUnRegRoleAmount(RoleID roleID) const;

    // --- Point queries (point uids, 0 for none) ---
    uint32_t GetNoStudentTargetItemPointInRoom(uint32_t roomUid, ItemID iid) const;
    bool isHaveTeachInJiangTai(uint32_t roomUid, uint32_t& jtUid) const;
    uint32_t GetNoTeacherTargetJiangTaiPoint() const;
    uint32_t GetMinQueueItemPoint(const Role& role, ItemID iid) const;
    Role* GetOtherRole(RoleID me, uint32_t uid) const;

    // --- Room choice by load: fewest inside, then fewest on the way, then the earlier ---
    Objects::Room* GetMinRoleRoomInBuilding(RoomID rid, uint32_t buildingUid) const;
    // `accept`, when given, leaves out the rooms it refuses.
    Objects::Room* GetMinRoleRoom(RoomID rid, const std::function<bool(const Objects::Room&)>& accept = {}) const;

    // --- Capacity and home points (built items only) ---
    int GetItemPointAmount(ItemID itemId, RoleID roleId) const;
    int GetIdleItemPointAmount(ItemID itemId, RoleID roleId) const;
    uint32_t RoleRegisterPoint(ItemID itemId, RoleID roleId);

    // Draws the kind of the next special event and starts it.
    void StartSE();
    // Cuts every built item's floor again (after the walkable graph was rebuilt).
    void RefreshObstacleCuts();

private:
    engine::Routine InitCanvas();
    engine::Routine GameHeart();
    engine::Routine FirstOpenSevenLoginUI();
    engine::Routine SpecialEvent();
    // Loading is done and no tutorial step stands in the way.
    static bool IsFreeToPrompt();
    const std::vector<Role*>* RolesOf(RoleID id) const { return RoleDic.Get(id); }
    bool IsSomeonesTarget(RoleID id, uint32_t pointUid) const;
    bool IsSomeonesHome(RoleID id, uint32_t pointUid) const;

    std::string rootPath_;
    OrderedMap<uint32_t, Objects::Building*> _buildings;
    OrderedMap<uint32_t, Objects::Room*> _rooms;
    OrderedMap<uint32_t, Objects::Item*> _items;
    OrderedMap<uint32_t, Objects::ItemPoint*> _points;
    // A building's position in its list is its index; a position may stay empty when buildings come
    // out of index order.
    OrderedMap<BuildingID, std::vector<Objects::Building*>> _idBuildings;
    OrderedMap<RoomID, std::vector<Objects::Room*>> _idRooms;
    OrderedMap<RoomType, std::vector<Objects::Room*>> _typeRooms;
    OrderedMap<ItemID, std::vector<Objects::Item*>> _idItems;
    std::vector<Objects::Item*> _jiangTais;
    bool _isFirstSend = true;
};
