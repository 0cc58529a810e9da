#pragma once
// The named events through which the subsystems talk, held once per game context. Every listener
// removes its handlers when it goes away: the events outlive scene switches.
//   EventManager::Get().OnMoneyChanged.BroadCastEvent();
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "foundation/Constant.h"
#include "foundation/FEvent.h"

namespace engine {
class Node;
}
namespace Ondo::Data {
struct CardConfig;
}
struct CardItemStruct;
struct DialogInfoDomain;
class ObjUIParameter;
// Event arguments owned by the subsystems that raise them (whole types: their underlying type is int).
enum class AdsBehaviourTypeEnum;
enum class CameraFocusPos;
enum class LeftUIName;

struct EventManager {
    using BuildingID = Constant::BuildingID;
    using MapID = Constant::MapID;
    using RoleID = Constant::RoleID;

    // The declaration order is the creation order; keep it.

    // Money added or spent.
    FEvent<> OnMoneyChanged;
    // Diamonds added or spent.
    FEvent<> OnDiamondChanged;
    // The earnings changed: hourly income, staff hired or dismissed, double income, a new building, room
    // or item level, the debug level-max.
    FEvent<> OnEarnChanged;
    // A building was tapped, or the management panel went to one (bId, bIdx).
    FEvent<BuildingID, int> OnShowBuildingUI;
    // A room not built yet was tapped by the player or the touch guide (bId, bIdx, rIdx).
    FEvent<BuildingID, int, int> OnShowRoomUI;
    // A built room was tapped by the player or the touch guide, or the management panel opened it.
    FEvent<BuildingID, int, int> OnShowBagUI;
    // The level-up panel closed.
    FEvent<> OnHideBagUI;
    // The card bag or the card draw shows card details (uiName, cards).
    FEvent<const std::string&, const std::vector<CardItemStruct>&> OnShowCardItemUI;
    // A card box was opened and shows the cards just drawn (uiName, cards).
    FEvent<const std::string&, const std::vector<Ondo::Data::CardConfig>&> OnShowDrawCardsUI;
    // Raised by nobody.
    FEvent<> OnHourLater;
    // The player confirmed building a building in the build popup (bId, bIdx).
    FEvent<BuildingID, int> OnBuildingCreate;
    // The player confirmed building a room in the build popup (bId, bIdx, rIdx).
    FEvent<BuildingID, int, int> OnRoomCreate;
    // The level-up panel bought an item level (bId, bIdx, rIdx, iIdx).
    FEvent<BuildingID, int, int, int> OnItemLevelUp;
    // Staff was hired or dismissed, or the debug level-max ran.
    FEvent<> OnCheckLackWorker;
    // The clock reached a new hour or finished its offline check.
    FEvent<> OnCheckBusiness;
    // A screen button, the clock, the seven-day login, the cards or a mission asks for a popup (uiName).
    FEvent<const std::string&> OnPopUI;
    // The main screen's management button (page).
    FEvent<int> OnShowGuanLiUI;
    // The main screen's advert button or a tapped advert vehicle (page).
    FEvent<int> OnShowADUI;
    // A button of the campus popup (nextMapId).
    FEvent<MapID> OnShowChangeScene;
    // The special events show or advance a dialog; handlers copy the record when they keep it.
    FEvent<const DialogInfoDomain&> OnShowDialog;
    // The level-up panel, the build popups, the room follow guide or a mission's "go to"
    // (worldPos, focusPos, isZoom).
    FEvent<engine::Vec3, CameraFocusPos, bool> OnCameraFocus;
    // The student follow guide started (obj).
    FEvent<engine::Node*> OnCameraStartFollow;
    // The student follow guide finished or waits.
    FEvent<> OnCameraEndFollow;
    // The level-up panel or a build popup opens and the camera should remember where it was.
    FEvent<> OnCameraSavePre;
    // The level-up panel or a build popup closed.
    FEvent<> OnCameraRecover;
    // Raised by nobody.
    FEvent<int> OnItemShowNextLv;
    // Raised by nobody.
    FEvent<int> OnItemHideNextLv;
    // A student registered.
    FEvent<> OnStudentRegister;
    // A student graduated.
    FEvent<> OnStudentBiYe;
    // A student dropped out.
    FEvent<> OnStudentTuiXue;
    // A student, its routine or the tap money shows a head-up display (followTrans, para).
    FEvent<engine::Node*, std::shared_ptr<ObjUIParameter>> OnShowObjUI;
    // A student registered, graduated or dropped out, or the hourly income was paid (num, des).
    FEvent<float, const std::string&> OnShowEarnUI;
    // The level-up panel or the recruit list hired staff (roleID, bIdx).
    FEvent<RoleID, int> OnGuYong;
    // The level-up panel or the recruit list dismissed staff (bids, bIdx).
    FEvent<const std::vector<int>&, int> OnJieGu;
    // The hourly income could not pay the wages.
    FEvent<> OnJieGuCostHighest;
    // An advert vehicle arrived (type).
    FEvent<AdsBehaviourTypeEnum> OnAdsArrive;
    // The advert popup closed (type).
    FEvent<AdsBehaviourTypeEnum> OnAdsClose;
    // The clock each frame at night and after it, or the night-to-day popup closing (isShow).
    FEvent<bool> OnNightToDay;
    // A special event was drawn or a building buff started (name, second).
    FEvent<LeftUIName, int> OnLeftUIShow;
    // A special event advanced or was reset (name).
    FEvent<LeftUIName> OnLeftUIHide;
    // The advert manager learnt whether a rewarded advert is loaded, or the settings button (isLoad).
    FEvent<bool> OnAdLoaded;
    // The missions were refreshed or one made progress (isShow).
    FEvent<bool> OnTaskRedPointShow;
    // The camera moved in this frame.
    FEvent<> OnMoveCamera;
    // The campus level total changed.
    FEvent<> OnMapStarChange;
    // The campus created its canvases.
    FEvent<> OnResetUI;
    // The free card box countdown changed (time).
    FEvent<const std::string&> OnCardRedPointShow;
    // Raised by nobody (uiName, text).
    FEvent<const std::string&, const std::string&> OnShowToast;
    // The remaining double-income time, or empty text when it ends (str).
    FEvent<const std::string&> OnShowDoubleIncomeTime;

    // The holder of the current game context, created with all its events on first use.
    static EventManager& Get();
};
