/*
 * Runs the start-up loading screen. Start opens the network side, launches the progress routine
 * and loads the tips; the routine then loads the stored campus, activates it and polls until the
 * managers and the Spawner are ready. The bar's first half follows the scene, its second half the
 * managers.
 */
#include "startup/LoadCtrl.h"

#include <nlohmann/json.hpp>

#include "cards/CardSystem.h"
#include "engine/core/Log.h"
#include "foundation/Global.h"
#include "net/NetworkManager.h"
#include "roles/Spawner.h"

using engine::Log;

void LoadCtrl::Deserialize(const nlohmann::json& fields) {
    ReadTipText(fields);
    versionPath_ = fields.value("version", "");
    progressorPath_ = fields.value("progressor", "");
}

void LoadCtrl::Awake() {
    ResolveTipText();
    if (!versionPath_.empty()) version = FindWidget<engine::ui::Label>(GetNode(), versionPath_, kTypeName);
    if (!progressorPath_.empty())
        Progressor = FindWidget<engine::ui::ProgressBar>(GetNode(), progressorPath_, kTypeName);
}

void LoadCtrl::Start() {
    Log::Info("loading PostStart");
    auto* network = Managers::NetworkManager::GetInstance();
    network->PostStart();
    // The box counts are refreshed in the callback, once the server time request has answered.
    network->GetServerTime([] { CardSystem::RefreshBoxGetCounts(); });
    Log::Info("loading Start");
    StartCoroutine(OnProgress());
    if (version) version->text = "v" + GetEngine().Version();
    // First use of the save manager: tables and save load here, before the routine's first wait ends.
    LoadTips();
}

engine::Routine LoadCtrl::OnProgress() {
    auto setBar = [this](float v, float seconds = 0) {
        if (Progressor) Progressor->SetValue(v, seconds);
    };
    co_await engine::WaitForSeconds{1};
    // Additive loading keeps this screen and its routine alive while the campus comes up beneath
    // it.
    _currentAsyncOperation =
        GetEngine().LoadSceneAsync(static_cast<int>(Global::curMapID()), engine::LoadSceneMode::Additive);
    _currentAsyncOperation->allowSceneActivation = false;
    Log::Info("loading OnProgress Start");
    while (_currentAsyncOperation->progress() < 0.5f) {
        // Progress 0.4 shows as 0.2. The loop ends at progress 0.5, so the bar stays below 0.25
        // here and then jumps to 0.5.
        setBar(_currentAsyncOperation->progress() * 0.5f);
        Log::Info("loading OnProgress LoadSceneAsync {}", _currentAsyncOperation->progress());
        co_await engine::WaitForSeconds{0.1f};
    }
    setBar(0.5f);
    Log::Info("loading OnProgress LoadDone");
    co_await engine::WaitForSeconds{1};
    _currentAsyncOperation->allowSceneActivation = true;
    while (true) {
        // The Spawner is asked separately because IsLoadDone does not include it.
        if (Global::IsLoadDone() && Spawner::IsInit()) {
            Log::Info("loading Global.IsLoadDone End");
            setBar(1, 0.5f);
            CardSystem::StartTimer();
            co_await engine::WaitForSeconds{1};
            break;
        }
        // Computed once per poll: the bar and the log line show the same value.
        float progress = Global::LoadProgress(0.5f);
        // With all six managers ready the share is 6 * 0.125 * 0.5 = 0.375, so the bar stops at
        // 0.875 until the finishing step fills it.
        setBar(0.5f + progress);
        Log::Info("loading Global.IsLoadDone {}", progress);
        co_await engine::WaitForSeconds{0.1f};
    }
    Log::Info("loading Destroy");
    GetEngine().Destroy(GetNode());
    Log::Info("loading OnProgress End");
}
