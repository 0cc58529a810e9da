/*
 * Covers a scene until the managers are ready. Start sets the bar to 0.9, and Poll then checks the
 * shared load flags ten times a second, fills the bar, hides the node and has it destroyed.
 */
#include "startup/GameLoadorCtrl.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "foundation/Global.h"
#include "startup/LoadingTips.h"

namespace Constant::UI {

void GameLoadorCtrl::Deserialize(const nlohmann::json& fields) { progressorPath_ = fields.value("progressor", ""); }

void GameLoadorCtrl::Awake() {
    if (!progressorPath_.empty())
        Progressor = FindWidget<engine::ui::ProgressBar>(GetNode(), progressorPath_, kTypeName);
}

void GameLoadorCtrl::Start() {
    if (Progressor) Progressor->SetValue(0.9f);
    StartCoroutine(Poll());
}

engine::Routine GameLoadorCtrl::Poll() {
    while (!Global::IsLoadDone()) {
        // Three of six managers ready give 3 * 0.125 * 0.1 = 0.0375, so the bar stands at 0.9375.
        if (Progressor) Progressor->SetValue(0.9f + Global::LoadProgress(0.1f));
        co_await engine::WaitForSeconds{0.1f};
    }
    engine::Log::Info("loading Global.IsLoadDone End");
    if (Progressor) Progressor->SetValue(1, 0.5f);
    co_await engine::WaitForSeconds{1};
    GetNode()->SetActive(false);
    GetEngine().Destroy(GetNode(), 2);
    engine::Log::Info("loading OnProgress End");
}

}  // namespace Constant::UI
