/*
 * Turns the save's built rooms, item levels and staff into figures: item values, hourly earnings
 * and wages, offline and ad rewards, stars and staff counts. The GameDataManager methods join the
 * save records with their config rows, and the Economy functions combine those parts for the
 * clock, CheckEarn being the step that moves money. An item at level 0 or below is not bought and
 * adds nothing. Stars rest on the level totals kept per campus, so these must be computed at load
 * and kept up through ChangeTotalLv.
 */
#include "state/Economy.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "cards/CardSystem.h"
#include "config/GameConfigManager.h"
#include "engine/core/Log.h"
#include "foundation/EventManager.h"
#include "foundation/Global.h"
#include "state/GameDataManager.h"

namespace Ondo::Data {

using engine::Log;
using Income = CardSystem::CardInComeType;

namespace {

// An unknown id is logged and gives null; the callers then leave that item out and go on with the
// rest.
const ItemConfig* ItemRow(int id) {
    const ItemConfig* row = GameConfigManager::instance().ItemConfig.Get(static_cast<Constant::ItemID>(id));
    if (!row) Log::Error("没有找到物品配置: {}", id);
    return row;
}

// The row of a bought level; null (logged) for a level the table does not have.
const ItemDetailConfig* LevelRow(const ItemConfig& row, int lv) {
    // Levels count from 1, so level lv lies at index lv - 1: with five rows, lv 5 reads index 4,
    // while 0 and 6 give null. Callers skip unbought items beforehand, which keeps their level 0
    // out of the error log.
    if (lv >= 1 && lv <= static_cast<int>(row.datachangearray.size()))
        return &row.datachangearray[static_cast<size_t>(lv - 1)];
    Log::Error("物品等级超出配置: {} Lv {}", row.id, lv);
    return nullptr;
}

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Adds the level's values: to an entry the map has, else as a new entry (never for key -1).
void AddLevelValues(ValueMap& map, const ItemDetailConfig& level, float factor) {
    // The two lists are read in pairs, so the tail of the longer one is ignored.
    const size_t n = std::min(level.valueIds.size(), level.values.size());
    for (size_t j = 0; j < n; ++j) {
        const int k = level.valueIds[j];
        // With 10 already under the key, a level value of 2 and a factor of 2 leave 14.
        const float v = level.values[j] * factor;
        if (float* have = map.Get(k))
            *have += v;
        else if (k != -1)
            map.try_emplace(k, v);
    }
}

}  // namespace

// One present role is enough to staff an item. Points for EveryOne and XueSheng do not ask for
// staff, so an item with no other points counts as staffed. When no roster callback is set, an
// item that does ask for staff counts as unstaffed.
bool GameDataManager::IsStaffed(const ItemConfig& row, uint32_t itemUid) const {
    bool hasStaffPoint = false;
    const auto& roster = StaffAtItem();
    for (const auto& point : row.points) {
        if (point.RoleId == static_cast<int>(Constant::RoleID::EveryOne) ||
            point.RoleId == static_cast<int>(Constant::RoleID::XueSheng))
            continue;
        hasStaffPoint = true;
        if (roster && roster(static_cast<Constant::RoleID>(point.RoleId), itemUid)) return true;
    }
    return !hasStaffPoint;
}

// --- Item and room values ---

ValueMap GameDataManager::GetItemRealValue(const RoomData& roomData, const ItemData& itemData,
                                           uint32_t roomUid) const {
    ValueMap map;
    if (roomData.isBuilt == 0 || itemData.Lv <= 0) return map;
    const ItemConfig* own = ItemRow(itemData.id);
    const ItemDetailConfig* level = own ? LevelRow(*own, itemData.Lv) : nullptr;
    if (!level) return map;
    const size_t n = std::min(level->valueIds.size(), level->values.size());
    // try_emplace keeps the first value when the level lists an id twice; boosts added later go
    // through AddLevelValues, which sums.
    for (size_t i = 0; i < n; ++i)
        if (level->valueIds[i] != -1) map.try_emplace(level->valueIds[i], level->values[i]);

    for (size_t idx = 0; idx < roomData.items.size(); ++idx) {
        const ItemData& q = roomData.items[idx];
        if (q.Lv <= 0) continue;
        const ItemConfig* row = ItemRow(q.id);
        // interactID names the items that q boosts, so the link is read from the booster's row and
        // not from the boosted item's. If the item gives 10 under a key and two staffed boosters
        // give 3 each under it, the result is 16.
        if (!row || !Contains(row->interactID, itemData.id)) continue;
        // The item uid is built from the position in roomData.items, so this index must be the one
        // in the saved list, unbought items included.
        if (!IsStaffed(*row, Global::GetItemUid(roomUid, static_cast<int>(idx)))) continue;
        if (const ItemDetailConfig* boost = LevelRow(*row, q.Lv)) AddLevelValues(map, *boost, 1.f);
    }
    return map;
}

ValueMap GameDataManager::GetItemRealValue(uint32_t itemUid) {
    const RoomData* room = GetRoomData(itemUid);
    // The item is looked up after the room is found, so a missing room is not looked up and logged
    // a second time.
    const ItemData* item = room ? GetItemData(itemUid) : nullptr;
    if (!item) return {};
    return GetItemRealValue(*room, *item, Global::GetRoomUid(itemUid));
}

ValueMap GameDataManager::GetItemsRealValue(std::span<const uint32_t> itemUids) {
    ValueMap sum;
    // Values under the same key add up across the items, and a uid listed twice counts twice.
    for (uint32_t uid : itemUids)
        for (const auto& [k, v] : GetItemRealValue(uid)) sum[k] += v;
    return sum;
}

ValueMap GameDataManager::GetRoomTotalItemValue(const RoomData& roomData, uint32_t roomUid) const {
    ValueMap map;
    for (size_t idx = 0; idx < roomData.items.size(); ++idx) {
        const ItemData& d = roomData.items[idx];
        if (d.Lv <= 0) continue;
        const ItemConfig* row = ItemRow(d.id);
        if (!row) continue;
        // A roomUid of 0 turns the staffing check off and gives the room's values as though its
        // items were staffed.
        if (roomUid != 0 && !IsStaffed(*row, Global::GetItemUid(roomUid, static_cast<int>(idx)))) continue;
        // A booster counts once per boosted item present (and not at all without one).
        float f = 1;
        if (!row->interactID.empty()) {
            int pairs = 0;
            for (int g : row->interactID)
                for (const auto& e : roomData.items)
                    if (e.id == g && e.Lv > 0) ++pairs;
            // With interactID {5, 6}, two bought items 5 and one bought item 6 make f = 3. With
            // none of them present f is 0, and new keys enter the map with the value 0.
            f = static_cast<float>(pairs);
        }
        const ItemDetailConfig* level = LevelRow(*row, d.Lv);
        if (!level || level->valueIds.empty()) continue;
        AddLevelValues(map, *level, f);
    }
    return map;
}

ValueMap GameDataManager::GetRoomTotalItemValue(uint32_t roomUid) {
    const RoomData* room = GetRoomData(roomUid);
    if (!room) return {};
    return GetRoomTotalItemValue(*room, Global::GetRoomUid(roomUid));
}

// --- Earnings ---

float GameDataManager::GetRoomEarn(const RoomData& roomData) const {
    // Sums the price of the current level of the bought items, staffed or not. The room's own
    // built flag is not looked at here; GetBuildEarn checks it before the call.
    float earn = 0;
    for (const auto& item : roomData.items) {
        if (item.Lv <= 0) continue;
        const ItemConfig* row = ItemRow(item.id);
        if (const ItemDetailConfig* level = row ? LevelRow(*row, item.Lv) : nullptr) earn += level->price;
    }
    return earn;
}

float GameDataManager::GetBuildEarn(const BuildingData& buildingData) const {
    float earn = 0;
    for (const auto& room : buildingData.rooms)
        if (room.isBuilt == 1) earn += GetRoomEarn(room);
    return earn;
}

// Wages go by entries in the workers lists: a role listed twice at 50 an hour costs 100. Roles
// without isNeedZhaoMu cost nothing, and an id with no role row is logged and skipped.
float GameDataManager::GetSumCost() {
    const auto& roles = GameConfigManager::instance().RoleConfig;
    float cost = 0;
    for (const auto& building : GetMapData().buildings) {
        if (building.isBuilt != 1) continue;
        for (int r : building.workers) {
            const RoleConfig* role = roles.Get(static_cast<Constant::RoleID>(r));
            if (!role) {
                Log::Error("没有找到角色配置: {}", r);
                continue;
            }
            if (role->isNeedZhaoMu) cost += role->hourCost;
        }
    }
    return cost;
}

float GameDataManager::GetOfflineIncome(int second) {
    // Just sushe goes into the offline reward; the call needs the other two as outputs. Double
    // income, if it runs, is already in sushe.
    float sheshi = 0, sushe = 0, fund = 0;
    Economy::GetSumEarn(sheshi, sushe, fund);
    // One real second is two game minutes: whole game hours passed.
    const float hours = std::floor(static_cast<float>(second) * 120.f / 3600.f);
    const float raw =
        sushe * Constant::Config::OFFLINE_EARN_COEFF * CardSystem::GetInCome(Income::OffLine, 0) * hours;
    const float cap = Game::Current().Engine().GetRandom().Range(0.9f, 1.f) * kOfflineIncomeMost;
    // Even zero hours pay kOfflineIncomeLeast. std::clamp needs its lower bound to be no higher
    // than the upper one, so kOfflineIncomeLeast must stay at or below 0.9 of kOfflineIncomeMost.
    return std::clamp(raw, kOfflineIncomeLeast, cap);
}

int GameDataManager::GetAdIncome(bool isFirst) {
    const int r = Game::Current().Engine().GetRandom().Range(1, 100);
    Log::Info("random={}", r);
    // isFirst forces the good range whatever the draw; otherwise the draw has to reach 80.
    const bool good = r >= 80 || isFirst;
    const int v = _GetAdIncome(good);
    if (good)
        Log::Info("优质={}", v);
    else
        Log::Info("劣质={}", v);
    return v;
}

int GameDataManager::_GetAdIncome(bool isGood) {
    using Constant::Config;
    auto& random = Game::Current().Engine().GetRandom();
    const float factor = isGood ? random.Range(Config::AD_MIN_GOOD, Config::AD_MAX_GOOD)
                                : random.Range(Config::AD_MIN_NORMAL, Config::AD_MAX_NORMAL);
    // earn is already doubled while double income runs, so 0.75 brings the effect down to one and
    // a half times: a plain 1000 becomes 2000, then 1500 with no wages.
    const float d = GetMapData().doubleIncomeTime < 1 ? 1.f : 0.75f;
    const float earn = Economy::GetSumEarn();
    const float cost = GetSumCost();
    const float stars = GetStarByMap(Global::curMapID());
    // Net income scaled by the drawn factor and by the stars: a net of 400, factor 2 and 4 stars
    // give 400 * 2 * 2 = 1600 when d is 1.
    const double a = static_cast<double>(d) * (static_cast<double>(earn) - static_cast<double>(cost)) *
                     (static_cast<double>(factor) * (static_cast<double>(stars) * 0.25 + 1.0));
    // A floor for the reward, so that a campus running at a loss still pays out: about 820 to 1130
    // for a good ad, 410 to 565 for a normal one.
    const double b = (isGood ? 1000.0 : 500.0) * static_cast<double>(random.Range(0.82f, 1.13f));
    // Halves to even (the default rounding mode); clamped so the conversion stays defined.
    const double v = std::nearbyint(std::max(a, b));
    return static_cast<int>(std::min(v, static_cast<double>(INT_MAX)));
}

// --- Stars and level totals ---

float GameDataManager::GetStarByMap(Constant::MapID mapID) const {
    // Stars are the share of the possible levels that is reached, not rounded: 50 of 200 gives a
    // quarter of MAP_MAX_STAR_NUM. An unknown campus or a maximum of 0 gives 0 and avoids the
    // division.
    const auto lv = _mapTotalLv.find(static_cast<int>(mapID));
    const auto max = _mapTotalMaxLv.find(static_cast<int>(mapID));
    if (lv == _mapTotalLv.end() || max == _mapTotalMaxLv.end() || max->second <= 0) return 0;
    return static_cast<float>(lv->second) / static_cast<float>(max->second) *
           static_cast<float>(Constant::Config::MAP_MAX_STAR_NUM);
}

float GameDataManager::GetTotalStar() const {
    float stars = 0;
    for (const auto& map : _data.maps) stars += GetStarByMap(static_cast<Constant::MapID>(map.id));
    return stars;
}

// Adds the levels in the built rooms of a building to the campus total. Nothing records that this
// was done, so a second call for the same building would count the levels again; call it once,
// when the building starts to count.
void GameDataManager::ChangeTotalLv(Constant::BuildingID bId, int bIdx) {
    int add = 0;
    if (const BuildingData* building = GetBuildingData(bId, bIdx))
        for (const auto& room : building->rooms)
            if (room.isBuilt == 1)
                for (const auto& item : room.items)
                    if (item.Lv > 0) add += item.Lv;
    ChangeTotalLv(add);
}

// The same for one room. No built flag is read here, so it is the caller who decides that the room
// counts from now on.
void GameDataManager::ChangeTotalLv(Constant::BuildingID bId, int bIdx, int rIdx) {
    int add = 0;
    if (const RoomData* room = GetRoomData(bId, bIdx, rIdx))
        for (const auto& item : room->items)
            if (item.Lv > 0) add += item.Lv;
    ChangeTotalLv(add);
}

void GameDataManager::ChangeTotalLv(int add) {
    const int map = static_cast<int>(Global::curMapID());
    int& total = _mapTotalLv[map];
    // Always applies to the campus being played. The total stays between 0 and the campus maximum:
    // 98 plus 5 with a maximum of 100 gives 100. The event goes out even when the total did not
    // move.
    total = std::clamp(total + add, 0, std::max(0, _mapTotalMaxLv[map]));
    EventManager::Get().OnMapStarChange.BroadCastEvent();
}

int GameDataManager::GetMapTotalLv(Constant::MapID mapID) const {
    auto it = _mapTotalLv.find(static_cast<int>(mapID));
    return it == _mapTotalLv.end() ? 0 : it->second;
}

int GameDataManager::GetMapTotalMaxLv(Constant::MapID mapID) const {
    auto it = _mapTotalMaxLv.find(static_cast<int>(mapID));
    return it == _mapTotalMaxLv.end() ? 0 : it->second;
}

// --- Staff figures ---

void GameDataManager::GetBuildingAboutWorkers(const RoleConfig& config, int& builtBuildingCount,
                                              int& curWorker, int& sumWorker, float& sumCost) {
    // The outputs are reset first, so leftovers in the caller's variables do not matter and a role
    // with no building reports zeros.
    builtBuildingCount = curWorker = sumWorker = 0;
    sumCost = 0;
    for (const BuildingData* building : GetBuildingsData(config.targetBuildIds)) {
        if (building->isBuilt != 1) continue;
        ++builtBuildingCount;
        const int n =
            static_cast<int>(std::count(building->workers.begin(), building->workers.end(), config.id));
        curWorker += n;
        sumCost += config.hourCost * static_cast<float>(n);
        for (int t : config.targetItemIds) {
            const ItemConfig* row = ItemRow(t);
            if (!row) continue;
            // Posts are counted per item type, then added for each bought item of it in a built
            // room: two matching points and three such items make six posts.
            const auto posts = std::count_if(row->points.begin(), row->points.end(),
                                             [&](const PointConfig& p) { return p.RoleId == config.id; });
            for (const auto& room : building->rooms) {
                if (room.isBuilt == 0) continue;
                for (const auto& item : room.items)
                    if (item.id == t && item.Lv > 0) sumWorker += static_cast<int>(posts);
            }
        }
    }
}

int GameDataManager::GetWorkerNumById(Constant::RoleID roleId) {
    const RoleConfig* config = GameConfigManager::instance().RoleConfig.Get(roleId);
    if (!config) {
        Log::Error("没有找到角色配置: {}", static_cast<int>(roleId));
        return 0;
    }
    // Counts entries in the built buildings, as curWorker does above, so a role hired twice in one
    // building counts twice.
    int n = 0;
    for (const BuildingData* building : GetBuildingsData(config->targetBuildIds))
        if (building->isBuilt == 1)
            n += static_cast<int>(
                std::count(building->workers.begin(), building->workers.end(), static_cast<int>(roleId)));
    return n;
}

int GameDataManager::GetBuildingWorkerNum(Constant::BuildingID bid) {
    // Reads the index directly, so a building kind the campus lacks gives 0 without the error that
    // GetBuildingsData logs.
    auto it = _buildingDatas.find(static_cast<int>(bid));
    if (it == _buildingDatas.end()) return 0;
    int n = 0;
    for (const BuildingData* building : it->second)
        if (building->isBuilt == 1) n += static_cast<int>(building->workers.size());
    return n;
}

// --- Weak properties ---

std::vector<int> GameDataManager::GetMinProperty() const {
    std::vector<int> weak;
    const MapData* map = FindMap(Global::curMapID());
    // With no students the sums and the threshold would both be 0, so nothing is reported as weak.
    if (!map || map->students.empty()) return weak;
    constexpr int kWatched = 4;  // Clean, Satiety, Mood, Health; Study is not a need
    float sums[kWatched] = {0, 0, 0, 0};
    // A student with fewer than four values adds nothing for the missing ones, which lowers those
    // sums.
    for (const auto& s : map->students)
        for (int p = 0; p < kWatched && p < static_cast<int>(s.property.size()); ++p)
            sums[p] += s.property[p];
    // Comparing sums saves a division: a need is weak when its average is below half the maximum.
    // With four students and a maximum of 100 the threshold is 200, so a sum of 190 is weak and
    // 200 is not.
    const float threshold = static_cast<float>(map->students.size()) *
                            (static_cast<float>(Constant::Config::STUDENT_PORPERTY_MAX) / 2.f);
    for (int p = 0; p < kWatched; ++p)
        if (sums[p] < threshold) weak.push_back(p);
    return weak;
}

}  // namespace Ondo::Data

// --- The clock's hourly figures ---

namespace Economy {

using Ondo::Data::GameDataManager;

float GetSumEarn(float& sheshi, float& sushe, float& fund, const BusinessQuery& inBusiness) {
    auto& data = GameDataManager::instance();
    sheshi = sushe = fund = 0;
    const auto& map = data.GetMapData();
    for (const auto& building : map.buildings) {
        if (building.isBuilt != 1) continue;
        const auto id = static_cast<Constant::BuildingID>(building.id);
        // The dormitory test comes first, so inBusiness is not asked about dormitories and their
        // rent counts at any hour.
        if (id == Constant::BuildingID::Dormitory) {
            sushe += data.GetBuildEarn(building);
        } else if (!inBusiness || inBusiness(id)) {
            const float earn = data.GetBuildEarn(building);
            sheshi += id == Constant::BuildingID::Canteen ? earn * 3.f : earn;
        }
    }
    const float stars = data.GetStarByMap(Global::curMapID());
    // The fund grows with stars and students: 5 stars and 20 students multiply the base by 1.5 *
    // 20 = 30.
    fund = CardSystem::GetInCome(CardSystem::CardInComeType::Fund, 0) * Constant::Config::FUND *
           (stars * 0.1f + 1.f) * static_cast<float>(map.students.size());
    if (map.doubleIncomeTime >= 1) {
        sheshi *= 2;
        sushe *= 2;
        fund *= 2;
    }
    return sushe + fund;
}

float GetSumEarn(const BusinessQuery& inBusiness) {
    float sheshi = 0, sushe = 0, fund = 0;
    return GetSumEarn(sheshi, sushe, fund, inBusiness);
}

void CheckEarn(float& preEarn, const BusinessQuery& inBusiness) {
    auto& data = GameDataManager::instance();
    auto& events = EventManager::Get();
    const float earn = GetSumEarn(inBusiness);
    const float cost = data.GetSumCost();
    // The card factor scales a loss as well as a gain: 100 earned, 150 in wages and a factor of
    // 1.2 give -60.
    const float m = (earn - cost) * CardSystem::GetInCome(CardSystem::CardInComeType::Map,
                                                          static_cast<int>(Global::curMapID()));
    if (m > 0) {
        data.AddMoney(m);
    } else {
        // The announcement has to come before CostMoney, which stops at 0 and so hides the
        // shortfall.
        if (data.GetMoney() < std::fabs(m)) events.OnJieGuCostHighest.BroadCastEvent();
        data.CostMoney(std::fabs(m));
    }
    // preEarn stays as it was on a smaller move, so slow drift adds up and is announced once it
    // passes 0.01 in total.
    if (std::fabs(preEarn - m) > 0.01f) {
        preEarn = m;
        events.OnEarnChanged.BroadCastEvent();
    }
    // The two figures shown are taken before the card factor, so their sum can differ from the
    // amount paid.
    events.OnShowEarnUI.BroadCastEvent(earn, "学校收入");
    events.OnShowEarnUI.BroadCastEvent(-cost, "工资成本");
}

}  // namespace Economy
