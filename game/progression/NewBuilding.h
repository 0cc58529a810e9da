#pragma once
// The "NewBuilding" popup: confirms building a building or the next room of a built one, with its
// name, description, picture, properties and price (the button is disabled while money is short).
// The camera looks at the object while the popup is open.
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "foundation/FEvent.h"
#include "ui/PopUpManager.h"

class NewBuilding : public engine::Component, public PopUpData::IBuildPopup {
    ENGINE_COMPONENT(NewBuilding)
public:
    static constexpr const char* kTitle = "Container/Content/Title";
    static constexpr const char* kDes = "Container/Content/Des";
    static constexpr const char* kIcon = "Container/Content/Icon";
    static constexpr const char* kBuildBtn = "Container/Content/BuildBtn";
    static constexpr const char* kPrice = "Container/Content/BuildBtn/Text";
    static constexpr const char* kCloseBtn = "Container/CloseBtn";

    bool ShowBuilding(Constant::BuildingID bId, int bIdx) override;
    bool ShowRoom(Constant::BuildingID bId, int bIdx, int rIdx) override;
    // The build button.
    void OnConfirm();

    bool _isRoom = false;
    Constant::BuildingID _bId = Constant::BuildingID::Gate;
    int _bIdx = 0;
    int _rIdx = -1;

    void Awake() override;
    void OnDestroy() override;

private:
    void Fill(const std::string& name, const std::string& des, const std::string& icon,
              const std::vector<int>& properties, engine::Node* focus);
    void RefreshButton();
    float Price() const;
    std::vector<std::shared_ptr<IRelease>> listeners_;
};
