#pragma once
// The campus tree placed in a campus scene: buildings hold rooms, rooms hold items, items hold the
// points where one role uses them. List positions are the indices packed into uids and match the
// save's lists, so their order is binding.
//
// In scene files a list may be given as paths below the object ("rooms": ["A", "B/C"]); when it is
// left out it is the objects of that kind found below, in tree order, not looking inside deeper
// objects of the same kind.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "foundation/Constant.h"

namespace Objects {

class Room;
class Item;
class ItemPoint;

class Building : public engine::Component {
    ENGINE_COMPONENT(Building)
public:
    uint32_t Uid = 0;
    Constant::BuildingID id = Constant::BuildingID::Gate;
    int index = 0;
    std::vector<Room*> rooms;

    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;

private:
    std::vector<std::string> roomPaths_;
};

class Room : public engine::Component {
    ENGINE_COMPONENT(Room)
public:
    uint32_t Uid = 0;
    Constant::RoomID id = Constant::RoomID::BedRoom;
    int index = 0;
    std::vector<Item*> items;
    std::vector<engine::Node*> inPoints, outPoints, queuePoints;

    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;

private:
    std::vector<std::string> itemPaths_, inPaths_, outPaths_, queuePaths_;
};

class Item : public engine::Component {
    ENGINE_COMPONENT(Item)
public:
    uint32_t Uid = 0;
    int Lv = 0;
    Constant::ItemID id = Constant::ItemID::None;
    std::vector<ItemPoint*> points;
    std::vector<engine::Node*> queuePoints;

    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;

private:
    std::vector<std::string> pointPaths_, queuePaths_;
};

class ItemPoint : public engine::Component {
    ENGINE_COMPONENT(ItemPoint)
public:
    uint32_t uid = 0;
    Constant::RoleID roleId = Constant::RoleID::EveryOne;
    engine::Node* walkPoint = nullptr;
    engine::Node* actPoint = nullptr;
    bool isUsing = false;

    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;

private:
    std::string walkPath_, actPath_;
};

// The buildings of a campus scene in scene order (below the node "Environment").
std::vector<Building*> CollectBuildings(engine::Node* environment);

}  // namespace Objects
