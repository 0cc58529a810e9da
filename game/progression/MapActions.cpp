/*
 * Decides the state of each campus card and carries out unlocking and switching. The save's campus
 * list, the config row, the star total and the money feed both the card state and the checks, so a
 * card shown as Unlockable is one CanUnlockMap accepts under the same data. Unlocking changes the
 * save directly, while switching only broadcasts a request. Both actions repeat their check when
 * called and do not rely on what a card showed.
 */
#include "progression/MapActions.h"

#include "actions/ActionRegistry.h"
#include <algorithm>

#include "config/GameConfigManager.h"
#include "engine/core/Log.h"
#include "foundation/EventManager.h"
#include "foundation/Global.h"
#include "state/GameDataManager.h"
#include "tasks/TaskManager.h"
#include "ui/PopUpManager.h"
#include "ui/UIConst.h"

using Ondo::Data::GameConfigManager;
using Ondo::Data::GameDataManager;

namespace Actions {

namespace {

bool InSave(Constant::MapID map) {
    const auto& maps = GameDataManager::instance().GetData().maps;
    return std::any_of(maps.begin(), maps.end(), [map](const auto& m) { return m.id == static_cast<int>(map); });
}

bool IsUnlocked(Constant::MapID map) {
    // InSave comes first so that GetMapData is asked only for a campus the save holds.
    return InSave(map) && GameDataManager::instance().GetMapData(map).isUnLocked == 1;
}

}  // namespace

bool SwitchRunning() {
    // A load still going on counts as a switch even when no popup manager exists yet.
    if (!Global::IsLoadDone()) return true;
    if (!PopUpManager::HasInstance()) return false;
    auto& popups = PopUpManager::GetInstance()->_popups;
    auto it = popups.find(UIConst::Popup_ChangeScene);
    return it != popups.end() && it->second && it->second->IsShowing();
}

MapCardState GetMapCardState(Constant::MapID map) {
    const auto* row = GameConfigManager::instance().MapConfig.Get(map);
    if (!row) return MapCardState::Unreachable;
    auto& data = GameDataManager::instance();
    // The star and save tests apply to every campus, but the money test only to a locked one, so
    // spending money never closes a campus already unlocked. With a cost of 500 and 300 in hand, a
    // locked campus is closed and an unlocked one is not.
    const bool closed = data.GetTotalStar() < static_cast<float>(row->needStar) || !InSave(map) ||
                        (!IsUnlocked(map) && data.GetMoney() < row->unlockCost);
    // Only a campus that failed the tests above can be Unreachable; the star requirement alone
    // separates it from Closed.
    if (closed) return row->needStar >= Ondo::Data::MapConfig::kUnreachableStars ? MapCardState::Unreachable : MapCardState::Closed;
    if (IsUnlocked(map)) return map == Global::curMapID() ? MapCardState::Current : MapCardState::Unlocked;
    return MapCardState::Unlockable;
}

Actions::Check CanUnlockMap(Constant::MapID map) {
    const auto* row = GameConfigManager::instance().MapConfig.Get(map);
    if (!row) return Actions::Check::Refuse(Actions::Refusal::UnknownId);
    // A campus in the table but absent from the save has no record to unlock, so it is refused
    // before any money is taken.
    if (!InSave(map)) return Actions::Check::Refuse(Actions::Refusal::UnknownId);
    if (IsUnlocked(map)) return Actions::Check::Refuse(Actions::Refusal::Unlocked);
    auto& data = GameDataManager::instance();
    if (data.GetTotalStar() < static_cast<float>(row->needStar)) return Actions::Check::Refuse(Actions::Refusal::TooFewStars);
    if (data.GetMoney() < row->unlockCost) return Actions::Check::Refuse(Actions::Refusal::TooLittleMoney);
    // The price goes out with the approval, and UnlockMap charges that value.
    return Actions::Check::Allow(row->unlockCost);
}

Actions::Check UnlockMap(Constant::MapID map) {
    Actions::Check check = Actions::LogRefusal("UnlockMap", CanUnlockMap(map));
    if (!check.Ok()) return check;
    auto& data = GameDataManager::instance();
    data.CostMoney(check.price);
    engine::Log::Info("解锁地图");
    data.UnLockMap(map);
    // Runs after the unlock is stored, so the task update sees the new campus as unlocked.
    Managers::TaskManager::instance().UpdateUnLockMap();
    return check;
}

Actions::Check CanSwitchMap(Constant::MapID map) {
    if (!GameConfigManager::instance().MapConfig.contains(map)) return Actions::Check::Refuse(Actions::Refusal::UnknownId);
    if (!IsUnlocked(map)) return Actions::Check::Refuse(Actions::Refusal::Locked);
    // Tested before Busy, so asking for the present campus answers Here even while a switch is
    // running.
    if (map == Global::curMapID()) return Actions::Check::Refuse(Actions::Refusal::Here);
    if (SwitchRunning()) return Actions::Check::Refuse(Actions::Refusal::Busy);
    return Actions::Check::Allow();
}

Actions::Check SwitchMap(Constant::MapID map) {
    Actions::Check check = Actions::LogRefusal("SwitchMap", CanSwitchMap(map));
    if (!check.Ok()) return check;
    engine::Log::Info("跳转");
    // The current campus is not changed here; a listener to this event has to carry the switch
    // out. An Ok result therefore means the request was sent, not that the campus is loaded.
    EventManager::Get().OnShowChangeScene.BroadCastEvent(map);
    return check;
}

void RegisterMapActions(ActionRegistry& registry) {
    using K = ArgRule::Kind;
    registry.Add({"UnlockMap", {{"map", K::Int}}, [](const ActionArgs& a) {
                      return Outcome{UnlockMap(static_cast<Constant::MapID>(a.Int("map"))), ""};
                  }});
    registry.Add({"SwitchMap", {{"map", K::Int}}, [](const ActionArgs& a) {
                      return Outcome{SwitchMap(static_cast<Constant::MapID>(a.Int("map"))), ""};
                  }});
}

}  // namespace Actions
