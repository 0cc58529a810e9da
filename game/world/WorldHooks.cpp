#include "world/WorldHooks.h"

#include "ads/AdManager.h"
#include "ads/AdsManager.h"
#include "guide/GuideManager.h"
#include "net/NetworkManager.h"
#include "roles/WorkManager.h"
#include "time/TimeManager.h"
#include "ui/PopUpManager.h"

namespace WorldHooks {

void SetTargetFrameRate(int) {}
void SetCanvasCamera(engine::Node*, engine::Node*, engine::Node*) {}
void EnsureUIManagers() {
    GuideManager::GetInstance();
    PopUpManager::GetInstance();
    Managers::AdManager::GetInstance();
    AdsManager::GetInstance();
}

void PostGame(bool isFirstSend, bool isSendSave) {
    Managers::NetworkManager::GetInstance()->PostGame(isFirstSend, isSendSave);
}
void GetServerTime() {
    Managers::NetworkManager::GetInstance()->GetServerTime();
}

void ResetTask() {}
void UpdateBuildBuildingTask() {}
void UpdateBuildRoomTask() {}
void UpdateLvUpItemTask() {}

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

SEState GetSEState() {
    return SEState::Idle;
}
void ResetSEManager() {}
void StartGoodSE() {}
void StartBadSE() {}
void RunningSE() {}
void RemoveBuffType(Constant::SpecialAwardType) {}
void SENextStep(bool) {}

bool IsBusinessSchedule(Constant::BuildingID buildingId) {
    return TimeManager::GetInstance()->IsBusinessSchedule(buildingId, 0);
}
void CheckDoor() {
    TimeManager::GetInstance()->CheckDoor();
}

void PlayClickSound() {}
void PlayParticle(std::string_view, engine::Vec3, engine::Vec3) {}
void Blink(engine::MeshRenderer&) {}
void StopBlink(engine::MeshRenderer&) {}
void Green(engine::MeshRenderer&) {}
void StopGreen(engine::MeshRenderer&) {}
void SetAnimatorBool(engine::Node*, std::string_view, bool) {}
void PlayAnimation(engine::Node*, std::string_view) {}

}  // namespace WorldHooks
