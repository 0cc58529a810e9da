/*
 * Forwards the world's calls to the managers that do the work, so that callers need only the hook
 * header. Most bodies are a single call; a few translate a type, such as the event state or a
 * particle name, and the effect hooks first ask whether their manager exists. EnsureUIManagers
 * fetches the UI managers and builds the HUD canvases, and a second call leaves the HUD as it is.
 */
#include "world/WorldHooks.h"

#include "ads/AdManager.h"
#include "ads/AdsManager.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "guide/GuideManager.h"
#include "net/NetworkManager.h"
#include "presentation/EffectManager.h"
#include "roles/Role.h"
#include "roles/WorkManager.h"
#include "specialevents/SpecialEventActions.h"
#include "specialevents/SpecialEventManager.h"
#include "tasks/TaskManager.h"
#include "time/DoubleIncomeTimer.h"
#include "time/TimeManager.h"
#include "engine/Engine.h"
#include "foundation/Game.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "ui/PopUpManager.h"
#include "ui/UIConst.h"

namespace WorldHooks {

namespace {
// The top bar and the main HUD, on a canvas of their own below the popups; made once, they outlive the
// campus scenes like the popups do.
void CreateHUDViews() {
    auto& root = engine::ui::UIRoot::Of(Game::Current().Engine());
    // The node "HUD" is the mark that both canvases exist: a second call returns here, before
    // either is made again. Renaming that node without changing this test would double the views.
    if (root.GetNode()->Find("HUD")) return;
    auto& engine = root.GetEngine();
    engine::Node* hud = engine.CreateNode("HUD", root.GetNode());
    hud->AddComponent<engine::ui::Canvas>()->sortOrder = 10;
    root.InstantiateTemplate(UIConst::UIMain, hud);
    root.InstantiateTemplate(UIConst::UIMoney, hud);
    // The head-up displays over the campus, under the HUD.
    engine::Node* objects = engine.CreateNode("ObjectUI", root.GetNode());
    objects->AddComponent<engine::ui::Canvas>()->sortOrder = 5;
    root.InstantiateTemplate(UIConst::UIObject, objects);
}
}  // namespace

void SetTargetFrameRate(int) {}
void SetCanvasCamera(engine::Node*, engine::Node*, engine::Node*) {}
// The instances are fetched for the effect of the call alone, and the returned pointers are
// dropped. The HUD views have no manager to keep them single, so CreateHUDViews does its own test.
void EnsureUIManagers() {
    GuideManager::GetInstance();
    PopUpManager::GetInstance();
    Managers::AdManager::GetInstance();
    AdsManager::GetInstance();
    Managers::DoubleIncomeTimer::GetInstance();
    CreateHUDViews();
}

void PostGame(bool isFirstSend, bool isSendSave) {
    Managers::NetworkManager::GetInstance()->PostGame(isFirstSend, isSendSave);
}
void GetServerTime() {
    Managers::NetworkManager::GetInstance()->GetServerTime();
}

void ResetTask() {
    Managers::TaskManager::instance().ResetTask();
}
void UpdateBuildBuildingTask() {
    Managers::TaskManager::instance().UpdateBuildBuildingTask();
}
void UpdateBuildRoomTask() {
    Managers::TaskManager::instance().UpdateBuildRoomTask();
}
void UpdateLvUpItemTask() {
    Managers::TaskManager::instance().UpdateLvUpItemTask();
}

void AdsResetPosition() {
    AdsManager::GetInstance()->ResetPosition();
}

void CheckWorker() {
    Data::WorkManager::CheckWorker();
}

bool GuideIsStart() {
    return GuideManager::IsStart();
}
bool GuideIsRunning() {
    return GuideManager::IsRunning();
}

// Translates the manager's own state type, so that users of the hook header need not include it. A
// state other than the three named comes out as Idle, and so would one added to the manager later.
SEState GetSEState() {
    using Run = Managers::Data::SpecialEventRunState;
    switch (SpecialEventManager::instance().State) {
        case Run::PrePare:
            return SEState::PrePare;
        case Run::Running:
            return SEState::Running;
        case Run::Wait:
            return SEState::Wait;
        default:
            return SEState::Idle;
    }
}
void ResetSEManager() {
    SpecialEventManager::instance().ResetSEManager();
}
void StartGoodSE() {
    SpecialEventManager::instance().StartGoodSE();
}
void StartBadSE() {
    SpecialEventManager::instance().StartBadSE();
}
void RunningSE() {
    SpecialEventManager::instance().Running();
}
void RemoveBuffType(Constant::SpecialAwardType type) {
    SpecialEventManager::instance().RemoveBuffType(type);
}
void BuffChanged() {
    Objects::Roles::Role::WakeAll();
}
// The two results take different ways: a success goes to Actions::TapEventMark, and only a failure
// is passed straight to the manager's NextStep.
void SENextStep(bool success) {
    if (success)
        Actions::TapEventMark();
    else
        SpecialEventManager::instance().NextStep(false);
}

bool IsBusinessSchedule(Constant::BuildingID buildingId) {
    return TimeManager::GetInstance()->IsBusinessSchedule(buildingId, 0);
}
void CheckDoor() {
    TimeManager::GetInstance()->CheckDoor();
}

void PlayClickSound() {}
void PlayParticle(std::string_view name, engine::Vec3 position, engine::Vec3 scale) {
    // Asked before GetInstance, so an effect requested while there is no manager is dropped
    // without a message. The blink and green hooks below keep the same rule.
    if (!EffectManager::HasInstance()) return;
    auto* effects = EffectManager::GetInstance();
    // The text must match a name of EffectManager::ParticleName; one that does not is logged and
    // nothing plays.
    if (auto p = Constant::FromName<EffectManager::ParticleName>(name))
        effects->PlayParticle(*p, position, {}, scale);
    else
        engine::Log::Error("没有找到该粒子:{}", name);
}
// Blink hands over the renderer's materials, while the three hooks after it hand over the renderer
// itself.
void Blink(engine::MeshRenderer& renderer) {
    if (EffectManager::HasInstance()) EffectManager::GetInstance()->Blink(renderer.materials());
}
void StopBlink(engine::MeshRenderer& renderer) {
    if (EffectManager::HasInstance()) EffectManager::GetInstance()->StopBlink(renderer);
}
void Green(engine::MeshRenderer& renderer) {
    if (EffectManager::HasInstance()) EffectManager::GetInstance()->Green(renderer);
}
void StopGreen(engine::MeshRenderer& renderer) {
    if (EffectManager::HasInstance()) EffectManager::GetInstance()->StopGreen(renderer);
}
void SetAnimatorBool(engine::Node*, std::string_view, bool) {}
void PlayAnimation(engine::Node*, std::string_view) {}

}  // namespace WorldHooks
