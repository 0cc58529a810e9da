/*
 * Shows the build offer for one building or room and confirms it. ShowBuilding or ShowRoom runs
 * the build check, stores the target in the fields, then calls Fill, which sets the texts,
 * refreshes the button and moves the camera. The price is worked out from the stored target each
 * time, and a money event refreshes it while the component lives. OnConfirm passes the same target
 * to the build action, which checks everything again.
 */
#include "progression/NewBuilding.h"

#include <fmt/format.h>

#include "config/GameConfigManager.h"
#include "foundation/EventManager.h"
#include "presentation/CameraFocusPos.h"
#include "progression/BuildActions.h"
#include "state/GameDataManager.h"
#include "ui/UIFind.h"
#include "world/Building.h"
#include "world/GameManager.h"
#include "world/Room.h"

using Actions::Refusal;
using Ondo::Data::GameConfigManager;

namespace {

// Refusals that mean there is nothing to offer here; money short still shows the (disabled) button.
bool NothingToBuild(Refusal r) {
    // TooLittleMoney is left out on purpose, so the popup still opens with its price when the
    // player cannot pay yet.
    return r == Refusal::UnknownId || r == Refusal::Built || r == Refusal::NotNext || r == Refusal::NotBuilt;
}

}  // namespace

void NewBuilding::Awake() {
    engine::Node* self = GetNode();
    UIFind::Click(self, kBuildBtn, [this] { OnConfirm(); });
    UIFind::Click(self, kCloseBtn, [this] {
        if (auto* p = GetNode()->GetComponent<engine::ui::Popup>()) p->Hide();
    });
    // Hooked to the popup's hide event and not to the close button, so the camera recovers after a
    // confirmed build as well.
    if (auto* p = self->GetComponent<engine::ui::Popup>())
        p->onHideStart.push_back([] { EventManager::Get().OnCameraRecover.BroadCastEvent(); });
    listeners_.push_back(EventManager::Get().OnMoneyChanged.Subscribe(
        FHandler<>::Make(this, "NewBuilding.money", [this] { RefreshButton(); })));
}

void NewBuilding::OnDestroy() {
    // The handler captures this, so the subscription must be released before the component goes
    // away.
    for (auto& l : listeners_) l->Release();
    listeners_.clear();
}

float NewBuilding::Price() const {
    return _isRoom ? Actions::RoomPrice(_bId, _bIdx, _rIdx) : Actions::BuildingPrice(_bId);
}

bool NewBuilding::ShowBuilding(Constant::BuildingID bId, int bIdx) {
    const auto check = Actions::CheckBuildBuilding(bId, bIdx);
    // Passing this test means the check found the config row and the world object, which is why
    // row is used below without a null test.
    if (NothingToBuild(check.refusal)) return false;
    const auto* row = GameConfigManager::instance().BuildingConfig.Get(bId);
    // The target fields must be set before Fill, because its RefreshButton call prices whatever
    // they hold.
    _isRoom = false;
    _bId = bId;
    _bIdx = bIdx;
    _rIdx = -1;
    Objects::Building* building = GameManager::GetInstance()->GetBuilding(bId, bIdx);
    // The camera looks at the building's own focus point when it has one, and otherwise at its
    // node.
    engine::Node* focus = building ? (building->FocusTransform ? building->FocusTransform : building->GetNode()) : nullptr;
    Fill(row->name, row->des1, fmt::format("Image/BuildingBigIcon/{0}", static_cast<int>(bId)), row->properties,
         focus);
    return true;
}

bool NewBuilding::ShowRoom(Constant::BuildingID bId, int bIdx, int rIdx) {
    const auto check = Actions::CheckBuildRoom(bId, bIdx, rIdx);
    if (NothingToBuild(check.refusal)) return false;
    auto& data = Ondo::Data::GameDataManager::instance();
    const int roomId = data.GetRoomData(bId, bIdx, rIdx)->id;
    const auto* row = GameConfigManager::instance().RoomConfig.Get(static_cast<Constant::RoomID>(roomId));
    _isRoom = true;
    _bId = bId;
    _bIdx = bIdx;
    _rIdx = rIdx;
    Objects::Room* room = GameManager::GetInstance()->GetRoom(bId, bIdx, rIdx);
    engine::Node* focus = room ? (room->FocusTransform ? room->FocusTransform : room->GetNode()) : nullptr;
    // The picture is chosen by building and room kind, not by room index: building 3 with kind 12
    // gives "Image/BuildingBigIcon/3_12", shared by every room of that kind there.
    Fill(row->name, row->des1, fmt::format("Image/BuildingBigIcon/{0}_{1}", static_cast<int>(bId), roomId),
         row->properties, focus);
    return true;
}

void NewBuilding::Fill(const std::string& name, const std::string& des, const std::string& icon,
                       const std::vector<int>& properties, engine::Node* focus) {
    engine::Node* self = GetNode();
    UIFind::Text(self, kTitle, name);
    UIFind::Text(self, kDes, des);
    if (auto* image = UIFind::Get<engine::ui::Image>(self, kIcon)) image->sprite = icon;
    if (auto* pm = PopUpManager::GetInstance())
        if (auto* popup = self->GetComponent<engine::ui::Popup>()) pm->SetUI(properties, popup);
    RefreshButton();
    if (focus) {
        auto& ev = EventManager::Get();
        // The save event goes out before the focus event, so that what is saved is the view from
        // before the move.
        ev.OnCameraSavePre.BroadCastEvent();
        ev.OnCameraFocus.BroadCastEvent(focus->Position(), CameraFocusPos::Center, true);
    }
}

void NewBuilding::RefreshButton() {
    const float price = Price();
    UIFind::Text(GetNode(), kPrice, fmt::format("{:.1f}", price));
    // Money equal to the price enables the button, matching the build check, which refuses only
    // when there is less. The text is rounded to one decimal but the comparison uses the full
    // price.
    UIFind::Interactable(GetNode(), kBuildBtn, Ondo::Data::GameDataManager::instance().GetMoney() >= price);
}

void NewBuilding::OnConfirm() {
    const auto done = _isRoom ? Actions::BuildRoom(_bId, _bIdx, _rIdx) : Actions::BuildBuilding(_bId, _bIdx);
    // A refusal is logged by the action and leaves the popup open.
    if (!done.Ok()) return;
    if (auto* p = GetNode()->GetComponent<engine::ui::Popup>()) p->Hide();
}
