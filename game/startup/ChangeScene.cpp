/*
 * Swaps the running campus for the next one behind a popup. SetNextMap must come before the popup
 * is shown, because OnShowStart already fills in the icon and name of that campus. When showing
 * has finished, Switch loads the scene with activation held back, moves the stored campus and its
 * data over, lets the scene start and waits for the managers before hiding.
 */
#include "startup/ChangeScene.h"

#include <nlohmann/json.hpp>

#include "config/GameConfigManager.h"
#include "engine/core/Log.h"
#include "engine/store/Settings.h"
#include "foundation/Global.h"
#include "roles/Spawner.h"
#include "state/GameDataManager.h"
#include "time/TimeManager.h"
#include "world/GameManager.h"

using engine::Log;

void ChangeScene::Deserialize(const nlohmann::json& fields) {
    ReadTipText(fields);
    MapIcons = fields.value("mapIcons", MapIcons);
    mapIconPath_ = fields.value("mapIconImg", "");
    mapNamePath_ = fields.value("mapName", "");
}

void ChangeScene::Awake() {
    ResolveTipText();
    if (!mapIconPath_.empty()) MapIconImg = FindWidget<engine::ui::Image>(GetNode(), mapIconPath_, kTypeName);
    if (!mapNamePath_.empty()) MapName = FindWidget<engine::ui::Label>(GetNode(), mapNamePath_, kTypeName);
}

void ChangeScene::OnShowStart() {
    // Campus values count from 1 and icons from 0, so campus 1 takes MapIcons[0]; an index outside
    // the list leaves the sprite as it was.
    int index = static_cast<int>(_nextId) - 1;
    if (MapIconImg && index >= 0 && index < static_cast<int>(MapIcons.size())) MapIconImg->sprite = MapIcons[index];
    if (MapName) {
        auto& maps = Ondo::Data::GameConfigManager::instance().MapConfig;
        auto it = maps.find(_nextId);
        MapName->text = it != maps.end() ? it->second.name : std::string{};
    }
}

void ChangeScene::OnShowFinish() {
    finished_ = false;
    StartCoroutine(Switch());
    LoadTips();
}

engine::Routine ChangeScene::Switch() {
    co_await engine::WaitForSeconds{1};
    auto& engine = GetEngine();
    _currentAsyncOperation = engine.LoadSceneAsync(static_cast<int>(_nextId), engine::LoadSceneMode::Single);
    // Held back so that the new scene does not start before the campus id and its data have been
    // switched.
    _currentAsyncOperation->allowSceneActivation = false;
    // GameManager's flag is among those IsLoadDone tests; cleared here, it keeps the wait below
    // from passing on the old campus's value.
    Spawner::IsInit() = false;
    GameManager::IsInit() = false;
    TimeManager::GetInstance()->ResetManager();
    while (_currentAsyncOperation->progress() < 0.9f) co_await engine::WaitForSeconds{0.1f};
    co_await engine::WaitForSeconds{1};
    // Only now does the switch become the stored campus: quitting earlier restarts in the old one.
    Global::curMapID() = _nextId;
    engine.GetSettings().SetInt("CurMapID", static_cast<int>(_nextId));
    // Runs after the id has changed and before activation, so the data is parsed for the new
    // campus by the time its scene starts.
    Ondo::Data::GameDataManager::instance().ParseCurMap();
    _currentAsyncOperation->allowSceneActivation = true;
    while (!Global::IsLoadDone()) {
        Log::Info("loading Global.IsLoadDone {}", Global::LoadProgress(0.5f));
        co_await engine::WaitForSeconds{0.1f};
    }
    co_await engine::WaitForSeconds{1};
    Hide();
}

void ChangeScene::Hide() {
    finished_ = true;
    if (auto* popup = GetNode()->GetComponent<engine::ui::Popup>())
        popup->Hide();
    else
        GetNode()->SetActive(false);
}
