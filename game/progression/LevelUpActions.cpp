/*
 * Works out what the next level of an item costs and carries out the level-up. The price is the
 * table cost for the next level times a factor from the room type's cards and the current campus.
 * CheckLevelUpItem combines the two and LevelUpItem charges that same figure, then broadcasts the
 * event and reports the purchase. The saved level is read through ItemLevel, so a value outside
 * the table cannot index past it.
 */
#include "progression/LevelUpActions.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "actions/ActionRegistry.h"
#include "actions/SaveRecords.h"
#include "cards/CardSystem.h"
#include "config/GameConfigManager.h"
#include "foundation/EventManager.h"
#include "foundation/Global.h"
#include "world/GameManager.h"
#include "world/Item.h"

namespace Actions {

using Constant::BuildingID;
using Ondo::Data::GameConfigManager;
using Ondo::Data::GameDataManager;
using Ondo::Data::ItemConfig;
using Ondo::Data::ItemData;

float ItemCostFactor(Constant::RoomID roomId) {
    const auto roomType = GameConfigManager::instance().GetRoomType(roomId);
    // Campus id 1 gives 1.5^0 = 1, id 2 gives 1.5 and id 3 gives 2.25. The current campus is used,
    // so the same room type costs more after a switch to a later one.
    const float campus = static_cast<float>(std::pow(1.5, static_cast<int>(Global::curMapID()) - 1));
    return CardSystem::GetCost(CardSystem::CardCostType::LvUpItem, static_cast<int>(roomType)) * campus;
}

int ItemLevel(const ItemData& itemData, const ItemConfig& itemConfig) {
    // The range includes the table size itself, which means the top level is reached. With 5
    // levels a saved 7 becomes 5 and a saved -1 becomes 0.
    return std::clamp(itemData.Lv, 0, static_cast<int>(itemConfig.datachangearray.size()));
}

float NextItemCost(const ItemData& itemData, const ItemConfig& itemConfig) {
    const auto& levels = itemConfig.datachangearray;
    if (levels.empty()) return 0;
    const int lv = ItemLevel(itemData, itemConfig);
    // The current level is the index of the next one, since entry 0 holds the cost of level 1.
    // With 5 entries, level 2 reads entry 2, and level 5 is held at entry 4 instead of reading
    // past the end.
    return levels[std::min(lv, static_cast<int>(levels.size()) - 1)].cost;
}

Check CheckLevelUpItem(BuildingID bId, int bIdx, int rIdx, int iIdx) {
    auto* building = FindBuildingData(bId, bIdx);
    auto* room = FindRoomData(bId, bIdx, rIdx);
    auto* item = FindItemData(bId, bIdx, rIdx, iIdx);
    auto& config = GameConfigManager::instance();
    const ItemConfig* row = item ? config.ItemConfig.Get(static_cast<Constant::ItemID>(item->id)) : nullptr;
    auto* gm = GameManager::GetInstance();
    // An item whose table has no levels counts as unknown, so the zero price NextItemCost gives
    // for it is never offered as a free level.
    if (!row || row->datachangearray.empty() || !gm || !gm->GetItem(bId, bIdx, rIdx, iIdx))
        return Check::Refuse(Refusal::UnknownId);
    const float price = NextItemCost(*item, *row) * ItemCostFactor(static_cast<Constant::RoomID>(room->id));
    // Tested before the build state, so a finished item answers TopLevel whatever its room is.
    // This refusal carries no price because there is no next level to buy.
    if (ItemLevel(*item, *row) >= static_cast<int>(row->datachangearray.size()))
        return Check::Refuse(Refusal::TopLevel);
    if (building->isBuilt != 1 || room->isBuilt != 1) return Check::Refuse(Refusal::NotBuilt, price);
    if (GameDataManager::instance().GetMoney() < price) return Check::Refuse(Refusal::TooLittleMoney, price);
    return Check::Allow(price);
}

Check LevelUpItem(BuildingID bId, int bIdx, int rIdx, int iIdx) {
    Check c = CheckLevelUpItem(bId, bIdx, rIdx, iIdx);
    if (!c.Ok()) return LogRefusal("LevelUpItem", c);
    // The item's next-level effect is hidden before the money and the level change.
    if (Objects::Item* item = GameManager::GetInstance()->GetItem(bId, bIdx, rIdx, iIdx)) item->HideNextLvEffect();
    GameDataManager::instance().CostMoney(c.price);
    EventManager::Get().OnItemLevelUp.BroadCastEvent(bId, bIdx, rIdx, iIdx);
    ReportPurchase(bId, bIdx, rIdx, iIdx, 4);
    return c;
}

}  // namespace Actions

namespace Actions {

void RegisterLevelUpActions(ActionRegistry& registry) {
    using K = ArgRule::Kind;
    registry.Add({"LevelUpItem",
                  {{"building", K::Int}, {"index", K::Int}, {"room", K::Int}, {"item", K::Int}},
                  [](const ActionArgs& a) {
                      const auto bId = static_cast<BuildingID>(a.Int("building"));
                      Check c = LevelUpItem(bId, a.Int("index"), a.Int("room"), a.Int("item"));
                      std::string note;
                      if (c.Ok())
                          if (auto* item = FindItemData(bId, a.Int("index"), a.Int("room"), a.Int("item")))
                              note = fmt::format("paid {:.1f}, level {}", c.price, item->Lv);
                      return Outcome{c, note};
                  }});
}

}  // namespace Actions
