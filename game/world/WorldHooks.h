#pragma once
// The world's calls into subsystems that come later (analytics, missions, staff posts, adverts,
// special events, the tutorial, popups, effects, sounds, animation) and into the clock. Until a
// subsystem lands its hook does nothing (or answers the neutral value named below); replace the
// body here when it does.
#include <string_view>

#include "engine/core/Math.h"
#include "foundation/Constant.h"

namespace engine {
class Node;
class MeshRenderer;
}  // namespace engine

namespace WorldHooks {

// --- Engine and UI ---
void SetTargetFrameRate(int frameRate);
// Makes the UI camera the camera of both canvases.
void SetCanvasCamera(engine::Node* masterCanvas, engine::Node* guideCanvas, engine::Node* uiCamera);
// Creates the tutorial, popup and advert managers when the scene holds none.
void EnsureUIManagers();

// --- Analytics and server time ---
void PostGame(bool isFirstSend, bool isSendSave);
void GetServerTime();

// --- Missions ---
void ResetTask();
void UpdateBuildBuildingTask();
void UpdateBuildRoomTask();
void UpdateLvUpItemTask();

// --- Adverts ---
void AdsResetPosition();

// --- Staff posts ---
void CheckWorker();

// --- Tutorial (GuideManager) ---
bool GuideIsStart();
bool GuideIsRunning();

// --- Special events ---
enum class SEState { Idle, PrePare, Running, Wait };
SEState GetSEState();
void ResetSEManager();
void StartGoodSE();
void StartBadSE();
void RunningSE();
void RemoveBuffType(Constant::SpecialAwardType type);
// A building's buff began or ended: the times of uses change, so sleeping roles look again.
void BuffChanged();
void SENextStep(bool success);

// --- Clock ---
// Whether the building kind is in business now (its first room kind's activity).
bool IsBusinessSchedule(Constant::BuildingID buildingId);
void CheckDoor();

// --- Presentation ---
// The UI sound "click" of the sound set "General".
void PlayClickSound();
// Plays the named particle effect (e.g. the level-up smoke "YanWu") at a spot with a scale.
void PlayParticle(std::string_view name, engine::Vec3 position, engine::Vec3 scale);
// The level-up preview: blinking for a built item, the green ghost for an unbuilt one.
void Blink(engine::MeshRenderer& renderer);
void StopBlink(engine::MeshRenderer& renderer);
void Green(engine::MeshRenderer& renderer);
void StopGreen(engine::MeshRenderer& renderer);
// Sets a bool parameter of the first animator below `root`.
void SetAnimatorBool(engine::Node* root, std::string_view parameter, bool value);
// Plays an animation clip on the animator below `root`.
void PlayAnimation(engine::Node* root, std::string_view clip);

}  // namespace WorldHooks
