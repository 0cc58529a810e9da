#pragma once
// The catalogue entries of the special events: a good event at a building kind, a bad event at one
// building of the campus, each with the awards rolled for its current run.
#include <string>
#include <vector>

#include "config/ConfigRows.h"
#include "engine/scene/Ref.h"
#include "foundation/Constant.h"

namespace engine {
class Node;
}
namespace Objects {
class Building;
namespace Roles {
class Role;
}
}  // namespace Objects

namespace Managers::Data {

enum class SpecialEventRunState { Idle, PrePare, Running, Wait };
enum class SEStep { Normal, Success, Fail };

struct SpecialAwardDomain {
    Constant::SpecialAwardType type = Constant::SpecialAwardType::Default;
    float value = 0;
    std::string des;
};

}  // namespace Managers::Data

class SpecialBase {
public:
    using SpecialAwardDomain = Managers::Data::SpecialAwardDomain;
    using AwardType = Constant::SpecialAwardType;

    virtual ~SpecialBase() = default;

    int id = 0;
    Constant::SpecialEventType type = Constant::SpecialEventType::Nothing;
    Ondo::Data::SpecialDialogConfig normal, success, fail;
    SpecialAwardDomain normalAwardDomain, successAwardDomain, failAwardDomain;

    virtual bool isCanTrigger() = 0;
    // Rolls the three awards; false (nothing changed) when running buffs exclude every success award.
    bool ResetAward(const std::vector<AwardType>& buffTypes);
    // The success awards that running buffs leave open, in list order.
    std::vector<std::string> SuccessCandidates(const std::vector<AwardType>& buffTypes) const;
    // "type|value|description"; a Money value is a share of the campus's hourly earnings now.
    static SpecialAwardDomain parseConfig(const std::string& awardStr);
    static bool IsPropertyBuff(AwardType t) {
        return t >= AwardType::CleanBuff && t <= AwardType::StudyBuff;
    }
};

class SpecialGood : public SpecialBase {
public:
    Constant::BuildingID buildingId = Constant::BuildingID::Gate;

    bool isCanTrigger() override;
    // The built instances of the kind.
    std::vector<Objects::Building*> GetTargetBuildings() const;
    // A uniformly drawn built instance; null when none is built.
    Objects::Building* GetTargetBuilding() const;
};

class SpecialBad : public SpecialBase {
public:
    using Role = Objects::Roles::Role;

    Constant::RoleID roleID = Constant::RoleID::XueSheng;
    int roleCount = 0;
    engine::Ref<Objects::Building> building;
    engine::Ref<engine::Node> hannpenPoint;
    std::vector<Ondo::Data::ActionConfig> ActionConfigs;
    std::vector<engine::Ref<Role>> _targetRoles;

    bool isCanTrigger() override;
    // The chosen roles still on the campus.
    std::vector<Role*> GetTargetRoles() const;
    // A popup is visible or a drawer is open: no bad event starts then. Walks the whole interface.
    static bool AnyPanelOpen();
};
