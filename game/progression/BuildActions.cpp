/*
 * Prices and carries out the building of a building or a room, and registers both actions. A check
 * resolves the save record, config row and world object, works out the price, then tests the build
 * state and the money. The build functions charge the price carried by that check, broadcast the
 * creation event and report the purchase. Callers can use the price functions and checks alone to
 * show an offer without spending anything.
 */
#include "progression/BuildActions.h"

#include <fmt/format.h>

#include "actions/ActionRegistry.h"
#include "actions/SaveRecords.h"
#include "cards/CardSystem.h"
#include "config/GameConfigManager.h"
#include "engine/core/Log.h"
#include "foundation/EventManager.h"
#include "world/GameManager.h"

namespace Actions {

using Constant::BuildingID;
using Ondo::Data::GameConfigManager;
using Ondo::Data::GameDataManager;

namespace {

using Cost = CardSystem::CardCostType;

// Having exactly the price is enough. The price travels in the refusal too, so a caller can still
// show what was missing.
Check PayWith(float price) {
    if (GameDataManager::instance().GetMoney() < price) return Check::Refuse(Refusal::TooLittleMoney, price);
    return Check::Allow(price);
}

}  // namespace

float BuildingPrice(BuildingID bId) {
    const auto* row = GameConfigManager::instance().BuildingConfig.Get(bId);
    if (!row) return 0;
    // The card factor multiplies the table cost: a cost of 1000 with a factor of 0.9 gives 900.
    return row->cost * CardSystem::GetCost(Cost::CreateBuilding, 0);
}

float RoomPrice(BuildingID bId, int bIdx, int rIdx) {
    // The saved room names its kind: a building's list of room kinds holds each kind once, while a
    // building may have several rooms of one kind (dormitory rooms).
    const auto* saved = FindRoomData(bId, bIdx, rIdx);
    if (!saved) return 0;
    const int roomId = saved->id;
    const auto* room = GameConfigManager::instance().RoomConfig.Get(static_cast<Constant::RoomID>(roomId));
    if (!room) return 0;
    float price = room->cost * CardSystem::GetCost(Cost::CreateRoom, 0);
    // Only BedRoom gets the extra step. The card factor is applied first, then GetSuShePrice
    // adjusts that result by the number of such rooms already built in this building and by the
    // building index.
    if (roomId == static_cast<int>(Constant::RoomID::BedRoom)) {
        const int n = GameDataManager::instance().GetBuiltRoomNumInBuilding(bId, bIdx, Constant::RoomID::BedRoom);
        price = Constant::Config::GetSuShePrice(price, n, bIdx);
    }
    return price;
}

Check CheckBuildBuilding(BuildingID bId, int bIdx) {
    auto* data = FindBuildingData(bId, bIdx);
    auto* gm = GameManager::GetInstance();
    // The save record, the config row and the object in the world must all exist before anything
    // is charged, because BuildBuilding broadcasts to the world straight after paying.
    if (!data || !GameConfigManager::instance().BuildingConfig.contains(bId) || !gm || !gm->GetBuilding(bId, bIdx))
        return Check::Refuse(Refusal::UnknownId);
    const float price = BuildingPrice(bId);
    // The price is worked out before this test so that a Built refusal carries it as well.
    if (data->isBuilt == 1) return Check::Refuse(Refusal::Built, price);
    return PayWith(price);
}

Check BuildBuilding(BuildingID bId, int bIdx) {
    Check c = CheckBuildBuilding(bId, bIdx);
    if (!c.Ok()) return LogRefusal("BuildBuilding", c);
    // The charge uses the price from the check, so the amount tested against the money is the
    // amount taken. Working it out again after the broadcast could give another figure, since
    // RoomPrice, for one, depends on what is already built.
    GameDataManager::instance().CostMoney(c.price);
    EventManager::Get().OnBuildingCreate.BroadCastEvent(bId, bIdx);
    // The two -1 values fill the room and item places, which a building purchase does not have.
    ReportPurchase(bId, bIdx, -1, -1, 2);
    return c;
}

Check CheckBuildRoom(BuildingID bId, int bIdx, int rIdx) {
    auto* building = FindBuildingData(bId, bIdx);
    auto* room = FindRoomData(bId, bIdx, rIdx);
    auto* gm = GameManager::GetInstance();
    if (!room || !GameConfigManager::instance().RoomConfig.contains(static_cast<Constant::RoomID>(room->id)) || !gm ||
        !gm->GetRoom(bId, bIdx, rIdx))
        return Check::Refuse(Refusal::UnknownId);
    const float price = RoomPrice(bId, bIdx, rIdx);
    if (room->isBuilt == 1) return Check::Refuse(Refusal::Built, price);
    if (building->isBuilt != 1) return Check::Refuse(Refusal::NotBuilt, price);
    // Rooms are built in index order: room 2 needs rooms[1] built, while room 0 skips this test
    // and needs only its building. The rIdx > 0 guard also keeps the index from going below zero.
    if (rIdx > 0 && building->rooms[rIdx - 1].isBuilt != 1) return Check::Refuse(Refusal::NotNext, price);
    return PayWith(price);
}

Check BuildRoom(BuildingID bId, int bIdx, int rIdx) {
    Check c = CheckBuildRoom(bId, bIdx, rIdx);
    // Logged before the result is tested, so refused attempts leave a cost line too.
    engine::Log::Info("cost:{}", c.price);
    if (!c.Ok()) return LogRefusal("BuildRoom", c);
    GameDataManager::instance().CostMoney(c.price);
    EventManager::Get().OnRoomCreate.BroadCastEvent(bId, bIdx, rIdx);
    ReportPurchase(bId, bIdx, rIdx, -1, 3);
    return c;
}

}  // namespace Actions

namespace Actions {

namespace {

std::string Paid(const Check& c) {
    // Rounds to one decimal for the note only; a price of 1234.56 reads "paid 1234.6" while the
    // full value is charged.
    return fmt::format("paid {:.1f}", c.price);
}

}  // namespace

void RegisterBuildActions(ActionRegistry& registry) {
    using K = ArgRule::Kind;
    registry.Add({"BuildBuilding", {{"building", K::Int}, {"index", K::Int}}, [](const ActionArgs& a) {
                      Check c = BuildBuilding(static_cast<BuildingID>(a.Int("building")), a.Int("index"));
                      return Outcome{c, Paid(c)};
                  }});
    registry.Add({"BuildRoom", {{"building", K::Int}, {"index", K::Int}, {"room", K::Int}}, [](const ActionArgs& a) {
                      Check c = BuildRoom(static_cast<BuildingID>(a.Int("building")), a.Int("index"), a.Int("room"));
                      return Outcome{c, Paid(c)};
                  }});
}

}  // namespace Actions
