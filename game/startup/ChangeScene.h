#pragma once
// The campus-switch popup: loads the next campus in place of the current one while the persistent
// managers stay, and hides once every manager is ready again.
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "foundation/Constant.h"
#include "startup/LoadingTips.h"

class ChangeScene : public LoadingTips {
    ENGINE_COMPONENT(ChangeScene)
public:
    std::vector<std::string> MapIcons;  // one sprite per campus, from campus 1 on
    engine::ui::Image* MapIconImg = nullptr;
    engine::ui::Label* MapName = nullptr;
    Constant::MapID _nextId = Constant::MapID::QingBei;

    void SetNextMap(Constant::MapID nextMapId) { _nextId = nextMapId; }
    // The popup's notifications that showing has started and that it has finished.
    void OnShowStart();
    void OnShowFinish();

    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;

    // Whether the switch routine has run to its end (the popup hid itself).
    bool Finished() const { return finished_; }

private:
    engine::Routine Switch();
    void Hide();
    std::shared_ptr<engine::AsyncOperation> _currentAsyncOperation;
    std::string mapIconPath_, mapNamePath_;
    bool finished_ = false;
};
