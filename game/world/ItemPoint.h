#pragma once
// One slot of an item where one role uses it: the kind of role it is for, the spot the role walks to
// and the spot where it stands or sits to act.
//
// Scene fields: {"type": "ItemPoint", "roleId": 1, "walkPoint": "walk", "actPoint": "act"}; a spot
// left out is the point's own node.
#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "foundation/Constant.h"

namespace Objects {

class ItemPoint : public engine::Component {
    ENGINE_COMPONENT(ItemPoint)
public:
    uint32_t uid = 0;
    // EveryOne: any role.
    Constant::RoleID roleId = Constant::RoleID::EveryOne;
    engine::Node* walkPoint = nullptr;
    engine::Node* actPoint = nullptr;
    bool isUsing = false;

    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override { Setup(); }
    // Resolves the spots; safe to call more than once (the item calls it before its point is awake).
    void Setup();

private:
    bool setUp_ = false;
    std::string walkPath_, actPath_;
};

}  // namespace Objects
