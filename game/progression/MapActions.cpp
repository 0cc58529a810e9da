#include "progression/MapActions.h"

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

constexpr int kUnreachableStars = 99999;

bool InSave(Constant::MapID map) {
    const auto& maps = GameDataManager::instance().GetData().maps;
    return std::any_of(maps.begin(), maps.end(), [map](const auto& m) { return m.id == static_cast<int>(map); });
}

bool IsUnlocked(Constant::MapID map) {
    return InSave(map) && GameDataManager::instance().GetMapData(map).isUnLocked == 1;
}

// A switch popup that is showing has a switch running.
bool SwitchRunning() {
    if (!Global::IsLoadDone()) return true;
    if (!PopUpManager::HasInstance()) return false;
    auto& popups = PopUpManager::GetInstance()->_popups;
    auto it = popups.find(UIConst::Popup_ChangeScene);
    return it != popups.end() && it->second && it->second->IsShowing();
}

}  // namespace

MapCardState GetMapCardState(Constant::MapID map) {
    const auto* row = GameConfigManager::instance().MapConfig.Get(map);
    if (!row) return MapCardState::Unreachable;
    auto& data = GameDataManager::instance();
    const bool closed = data.GetTotalStar() < static_cast<float>(row->needStar) || !InSave(map) ||
                        (!IsUnlocked(map) && data.GetMoney() < row->unlockCost);
    if (closed) return row->needStar >= kUnreachableStars ? MapCardState::Unreachable : MapCardState::Closed;
    if (IsUnlocked(map)) return map == Global::curMapID() ? MapCardState::Current : MapCardState::Unlocked;
    return MapCardState::Unlockable;
}

ActionResult CanUnlockMap(Constant::MapID map) {
    const auto* row = GameConfigManager::instance().MapConfig.Get(map);
    if (!row) return ActionResult::Refuse("没有这个校区");
    if (!InSave(map)) return ActionResult::Refuse("存档里没有这个校区");
    if (IsUnlocked(map)) return ActionResult::Refuse("校区已解锁");
    auto& data = GameDataManager::instance();
    if (data.GetTotalStar() < static_cast<float>(row->needStar)) return ActionResult::Refuse("星星不够");
    if (data.GetMoney() < row->unlockCost) return ActionResult::Refuse("金钱不够");
    return ActionResult::Allow(row->unlockCost);
}

ActionResult UnlockMap(Constant::MapID map) {
    ActionResult check = LogRefusal("UnlockMap", CanUnlockMap(map));
    if (!check) return check;
    auto& data = GameDataManager::instance();
    data.CostMoney(check.cost);
    engine::Log::Info("解锁地图");
    data.UnLockMap(map);
    Managers::TaskManager::instance().UpdateUnLockMap();
    return check;
}

ActionResult CanSwitchMap(Constant::MapID map) {
    if (!GameConfigManager::instance().MapConfig.contains(map)) return ActionResult::Refuse("没有这个校区");
    if (!IsUnlocked(map)) return ActionResult::Refuse("校区未解锁");
    if (map == Global::curMapID()) return ActionResult::Refuse("已在这个校区");
    if (SwitchRunning()) return ActionResult::Refuse("正在切换校区");
    return ActionResult::Allow();
}

ActionResult SwitchMap(Constant::MapID map) {
    ActionResult check = LogRefusal("SwitchMap", CanSwitchMap(map));
    if (!check) return check;
    engine::Log::Info("跳转");
    EventManager::Get().OnShowChangeScene.BroadCastEvent(map);
    return check;
}

}  // namespace Actions
