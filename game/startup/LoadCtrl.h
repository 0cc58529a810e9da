#pragma once
// The loading screen of the start-up scene: starts the reports, loads the current campus on top of
// itself and shows progress until every manager is ready, then removes itself.
#include <memory>

#include "engine/Engine.h"
#include "startup/LoadingTips.h"

class LoadCtrl : public LoadingTips {
    ENGINE_COMPONENT(LoadCtrl)
public:
    engine::ui::Label* version = nullptr;
    engine::ui::ProgressBar* Progressor = nullptr;

    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;
    void Start() override;

private:
    engine::Routine OnProgress();
    std::shared_ptr<engine::AsyncOperation> _currentAsyncOperation;
    std::string versionPath_, progressorPath_;
};
