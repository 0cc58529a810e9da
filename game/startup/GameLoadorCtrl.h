#pragma once
// An overlay loader placed in a scene: shows the managers' progress from 0.9 until all are ready.
#include "engine/Engine.h"
#include "engine/ui/Widgets.h"

namespace Constant::UI {

class GameLoadorCtrl : public engine::Component {
    ENGINE_COMPONENT(GameLoadorCtrl)
public:
    engine::ui::ProgressBar* Progressor = nullptr;
    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;
    void Start() override;

private:
    engine::Routine Poll();
    std::string progressorPath_;
};

}  // namespace Constant::UI
