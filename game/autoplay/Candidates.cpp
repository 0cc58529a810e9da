/*
 * Walks the campus in the save and turns each possible purchase into a Candidate holding its check
 * result, estimated hourly gain, full outlay and a closure that carries it out. ListPurchases
 * builds that vector, and both choosers answer with an index into it, so an answer is meaningful
 * only with the list it was computed from. ChooseForMissions takes its targets from
 * OpenMissionTargets, while ChooseGreedy weighs gain against outlay. The closures capture ids and
 * positions instead of pointers into the save, so those positions describe the campus as it was
 * when listed.
 */
#include "autoplay/Candidates.h"

#include <fmt/format.h>

#include <algorithm>

#include "actions/SaveRecords.h"
#include "config/GameConfigManager.h"
#include "progression/BuildActions.h"
#include "progression/LevelUpActions.h"
#include "progression/StaffActions.h"
#include "roles/RoleCensus.h"
#include "roles/WorkManager.h"
#include "state/Economy.h"
#include "tasks/TaskDomain.h"
#include "tasks/TaskManager.h"

namespace AutoPlay {

using Constant::BuildingID;
using Constant::ItemID;
using Constant::RoomID;
using Ondo::Data::GameConfigManager;
using Ondo::Data::GameDataManager;

namespace {

Candidate Make(std::string kind, std::string key) {
    Candidate c;
    c.kind = std::move(kind);
    c.key = std::move(key);
    return c;
}

// The table's hourly price of an item at a level (0 below level 1).
float LevelPrice(const Ondo::Data::ItemConfig& row, int level) {
    // Levels past the end of the table read its last row: with 3 rows, level 5 reads index 2. A
    // fully levelled item therefore shows no difference to its next level. Level 0 must leave
    // early, since the index would otherwise be -1.
    if (level <= 0 || row.datachangearray.empty()) return 0;
    return row.datachangearray[std::min<size_t>(level, row.datachangearray.size()) - 1].price;
}

// Student points a level adds to a bed: a bought bed takes in students, who pay for everything else.
int BedsAdded(const Ondo::Data::ItemConfig& row, int level) {
    // Only the step from level 0 to 1 brings beds; later levels of the same item count none.
    if (level != 0 || row.id != static_cast<int>(ItemID::Chuang)) return 0;
    return static_cast<int>(std::count_if(row.points.begin(), row.points.end(), [](const auto& p) {
        return p.RoleId == static_cast<int>(Constant::RoleID::XueSheng);
    }));
}

// What one more student is worth per hour: the shown income per registered student; while nobody
// has registered, the worth the player has seen elsewhere (`seen`), or the income itself.
float IncomePerStudent(float seen) {
    const auto census = RoleCensus::Take();
    // Leaving here also avoids dividing by zero. Otherwise an income of 600 with 20 registered
    // students gives 30 per student.
    if (census.registered == 0) return std::max(seen, Economy::GetSumEarn());
    return Economy::GetSumEarn() / static_cast<float>(census.registered);
}

// Level-1 income and price of a room's items that are not bought yet.
struct Fit {
    float gain = 0;
    float price = 0;
};
// Adds up what filling the room to level 1 would bring and cost. Items already bought are skipped
// because their income is already flowing, and items without a config row or price table add
// nothing. Costs are scaled by the room's own factor, so the sum fits this room only.
Fit RoomFit(const Ondo::Data::RoomData& room, float seen) {
    auto& config = GameConfigManager::instance();
    const float factor = Actions::ItemCostFactor(static_cast<RoomID>(room.id));
    Fit fit;
    for (const auto& item : room.items) {
        const auto* row = config.ItemConfig.Get(static_cast<ItemID>(item.id));
        if (!row || item.Lv > 0 || row->datachangearray.empty()) continue;
        fit.gain += LevelPrice(*row, 1) + BedsAdded(*row, 0) * IncomePerStudent(seen);
        fit.price += row->datachangearray.front().cost * factor;
    }
    return fit;
}

void AddBuildings(std::vector<Candidate>& out, float worth) {
    auto& buildings = GameDataManager::instance().GetMapData().buildings;
    std::vector<int> seen(64, 0);
    for (const auto& b : buildings) {
        const auto bId = static_cast<BuildingID>(b.id);
        // The actions address a building by its id and its position among buildings of that id, so
        // ids 2, 5, 2 get indexes 0, 0, 1. Unbuilt buildings are counted too, which is why this
        // runs before the isBuilt test. Ids outside the 64 counters get index 0.
        const int bIdx = b.id >= 0 && b.id < 64 ? seen[b.id]++ : 0;
        if (b.isBuilt != 1) {
            Candidate c = Make("building", fmt::format("BuildBuilding building={} index={}", b.id, bIdx));
            c.check = Actions::CheckBuildBuilding(bId, bIdx);
            // An unbuilt building is judged by its first room alone. Its outlay chains everything
            // needed before that income flows: 1000 for the building, 300 for the room and 200 for
            // the items make 1500.
            const Fit fit = b.rooms.empty() ? Fit{} : RoomFit(b.rooms.front(), worth);
            c.gain = fit.gain;
            c.outlay = c.check.price + (b.rooms.empty() ? 0 : Actions::RoomPrice(bId, bIdx, 0)) + fit.price;
            c.run = [bId, bIdx] { return Actions::BuildBuilding(bId, bIdx); };
            c.building = b.id;
            out.push_back(std::move(c));
            continue;
        }
        for (int r = 0; r < static_cast<int>(b.rooms.size()); ++r) {
            const auto& room = b.rooms[r];
            if (room.isBuilt != 1) {
                // Only the next room can be built; later ones would only repeat its refusal.
                Candidate c = Make("room", fmt::format("BuildRoom building={} index={} room={}", b.id, bIdx, r));
                c.check = Actions::CheckBuildRoom(bId, bIdx, r);
                const Fit fit = RoomFit(room, worth);
                c.gain = fit.gain;
                c.outlay = c.check.price + fit.price;
                c.run = [bId, bIdx, r] { return Actions::BuildRoom(bId, bIdx, r); };
                c.building = b.id, c.room = room.id;
                out.push_back(std::move(c));
                break;
            }
            for (int i = 0; i < static_cast<int>(room.items.size()); ++i) {
                const auto* row = GameConfigManager::instance().ItemConfig.Get(static_cast<ItemID>(room.items[i].id));
                if (!row) continue;
                Candidate c = Make("item", fmt::format("LevelUpItem building={} index={} room={} item={}", b.id, bIdx, r, i));
                c.check = Actions::CheckLevelUpItem(bId, bIdx, r, i);
                const int level = Actions::ItemLevel(room.items[i], *row);
                // An item earns only the difference between levels: with table prices 10 and 16,
                // going from 1 to 2 adds 6, while buying it at level 0 adds the whole 10. At the
                // last level the result is 0, which ChooseGreedy skips.
                c.gain = LevelPrice(*row, level + 1) - LevelPrice(*row, level) + BedsAdded(*row, level) * IncomePerStudent(worth);
                c.outlay = c.check.price;
                c.run = [bId, bIdx, r, i] { return Actions::LevelUpItem(bId, bIdx, r, i); };
                c.building = b.id, c.room = room.id, c.item = room.items[i].id;
                out.push_back(std::move(c));
            }
        }
    }
}

void AddStaff(std::vector<Candidate>& out, float worth) {
    auto& config = GameConfigManager::instance();
    const auto census = RoleCensus::Take();
    for (const auto& role : config.m_roleConfig) {
        if (!role.isNeedZhaoMu) continue;
        const auto list = Data::WorkManager::BuildingsOfFirstKind(role.targetBuildIds);
        // The hire index is the position in this list. Unbuilt buildings are passed over without
        // renumbering, so the index still fits what CheckHire and Hire are given.
        for (int bIdx = 0; bIdx < static_cast<int>(list.size()); ++bIdx) {
            const auto& building = *list[bIdx];
            if (building.isBuilt != 1) continue;
            const auto roleId = static_cast<Constant::RoleID>(role.id);
            Candidate c = Make("staff", fmt::format("Hire role={} index={}", role.id, bIdx));
            c.check = Actions::CheckHire(roleId, bIdx);
            if (c.check.refusal == Actions::Refusal::NoFreePost) continue;  // nothing to buy here
            // Sums the current hourly price of the items this role works at, in built rooms only.
            // Items at level 0 add nothing through LevelPrice.
            float served = 0;
            for (const auto& room : building.rooms) {
                if (room.isBuilt != 1) continue;
                for (const auto& item : room.items) {
                    const auto* row = config.ItemConfig.Get(static_cast<ItemID>(item.id));
                    if (row && std::find(role.targetItemIds.begin(), role.targetItemIds.end(), item.id) !=
                                   role.targetItemIds.end())
                        served += LevelPrice(*row, item.Lv);
                }
            }
            // At least one post keeps the division valid. Items serving 120 over 3 posts with an
            // hourly wage of 15 give a gain of 25; a wage above the share makes the gain negative.
            const int posts = std::max(1, Actions::StaffPosts(building, role));
            // Wages come off the income for as long as the hire stays.
            c.gain = served / static_cast<float>(posts) - role.hourCost;
            // Nobody registers students without the first registrar: the free beds wait for one.
            if (building.id == static_cast<int>(BuildingID::Register) && building.workers.empty())
                c.gain += static_cast<float>(std::max(0, census.beds - census.registered)) * IncomePerStudent(worth);
            c.outlay = c.check.price;
            c.run = [roleId, bIdx] { return Actions::Hire(roleId, bIdx); };
            c.building = building.id, c.role = role.id;
            out.push_back(std::move(c));
        }
    }
}

}  // namespace

// The order of the list matters to both choosers: ChooseForMissions takes the first match within a
// mission, and ChooseGreedy keeps the earlier of two equal ratios.
std::vector<Candidate> ListPurchases(float studentWorth) {
    std::vector<Candidate> out;
    AddBuildings(out, studentWorth);
    AddStaff(out, studentWorth);
    return out;
}

// Tracks two leaders: `best` among allowed purchases and `wanted` among those plus the ones short
// of money. They differ only when the leader cannot be paid yet. If it costs 900 with 500 in hand,
// an hourly income of 450 covers the missing 400 and the answer is to wait; an income of 300 does
// not, so `best` is bought.
int ChooseGreedy(const std::vector<Candidate>& candidates, float money, float incomePerHour) {
    int best = -1, wanted = -1;
    for (int i = 0; i < static_cast<int>(candidates.size()); ++i) {
        const auto& c = candidates[i];
        if (c.gain <= 0) continue;
        const bool ok = c.check.Ok();
        if (!ok && c.check.refusal != Actions::Refusal::TooLittleMoney) continue;
        if (ok && (best < 0 || c.Ratio() > candidates[best].Ratio())) best = i;
        if (wanted < 0 || c.Ratio() > candidates[wanted].Ratio()) wanted = i;
    }
    // The wait is measured by the check price, the next payment alone, although the ratio was
    // ranked by the whole outlay.
    if (wanted >= 0 && wanted != best && candidates[wanted].check.price - money <= incomePerHour) return -1;
    return best;
}

// The wildcard works one way: -1 in the target accepts anything, but a target asking for room 7
// rejects a candidate whose room is -1. Ids are compared, not the positions used in the key.
bool MissionTarget::Matches(const Candidate& c) const {
    auto same = [](int want, int have) { return want < 0 || want == have; };
    return kind == c.kind && same(building, c.building) && same(room, c.room) && same(item, c.item) &&
           same(role, c.role);
}

std::vector<MissionTarget> OpenMissionTargets() {
    std::vector<MissionTarget> out;
    auto& tasks = Managers::TaskManager::instance();
    for (auto* record : tasks.GetOpenTasks()) {
        const auto* task = tasks.GetTask(record->id);
        // Missions without parsed data, and kinds not handled below, give no target, so the result
        // may be empty while missions are open.
        if (!task || !task->parsed) continue;
        // Fields a branch leaves at -1 match anything, so a room mission accepts that room id in
        // whichever building offers it.
        MissionTarget t;
        if (const auto* b = dynamic_cast<const Managers::BuildBuildingDomain*>(task))
            t.kind = "building", t.building = static_cast<int>(b->buildingId);
        else if (const auto* r = dynamic_cast<const Managers::BuildRoomDomain*>(task))
            t.kind = "room", t.room = static_cast<int>(r->roomId);
        else if (const auto* i = dynamic_cast<const Managers::LvUpItemDomain*>(task))
            t.kind = "item", t.room = static_cast<int>(i->roomID), t.item = static_cast<int>(i->itemID);
        else if (const auto* h = dynamic_cast<const Managers::HireWorkerDomain*>(task))
            t.kind = "staff", t.role = static_cast<int>(h->roleId);
        else
            continue;
        out.push_back(t);
    }
    return out;
}

// Missions are the outer loop, so their order outranks the order of candidates. The gain is
// ignored here: a mission can pick a purchase that ChooseGreedy would never take.
std::optional<int> ChooseForMissions(const std::vector<Candidate>& candidates,
                                     const std::vector<MissionTarget>& targets, float money, float incomePerHour) {
    std::optional<int> wanted;
    for (const auto& t : targets) {
        for (int i = 0; i < static_cast<int>(candidates.size()); ++i) {
            const auto& c = candidates[i];
            if (!t.Matches(c)) continue;
            // An allowed purchase wins at once, even if an earlier mission already asked to save.
            // With the first mission 200 short at an income of 300 and the second allowed at index
            // 7, the answer is 7, not -1.
            if (c.check.Ok()) return i;
            if (c.check.refusal == Actions::Refusal::TooLittleMoney && c.check.price - money <= incomePerHour)
                wanted = -1;
        }
    }
    // Still nullopt when matches exist but are refused for other reasons or lie more than an
    // hour's income away, so missions out of reach do not block greedy play.
    return wanted;
}

}  // namespace AutoPlay
