/*
 * Checks and carries out the hiring and dismissal of paid staff, and picks a building when the
 * caller names none. CheckHire and CheckDismiss share Find and change nothing themselves. Hire and
 * Dismiss run their check first and then only broadcast an event, so the money and the workers
 * move in whoever listens. Posts and hired staff are counted afresh from the building data on each
 * call, so no total is kept here. The registered commands go through the same Hire and Dismiss.
 */
#include "progression/StaffActions.h"

#include <algorithm>

#include <fmt/format.h>

#include "actions/ActionRegistry.h"
#include "config/GameConfigManager.h"
#include "foundation/EventManager.h"
#include "roles/WorkManager.h"
#include "state/GameDataManager.h"

namespace Actions {

using Constant::RoleID;
using Ondo::Data::BuildingData;
using Ondo::Data::GameConfigManager;
using Ondo::Data::GameDataManager;
using Ondo::Data::RoleConfig;

// Example: an item kind with two points for the role, bought once in each of two built rooms and
// still at level 0 in a third, gives 2 + 2 + 0 = 4 posts. An item id without a config row adds
// nothing.
int StaffPosts(const BuildingData& building, const RoleConfig& role) {
    auto& config = GameConfigManager::instance();
    int posts = 0;
    for (int t : role.targetItemIds) {
        const auto* item = config.ItemConfig.Get(static_cast<Constant::ItemID>(t));
        if (!item) continue;
        const int perItem = static_cast<int>(std::count_if(
            item->points.begin(), item->points.end(), [&](const auto& p) { return p.RoleId == role.id; }));
        for (const auto& room : building.rooms) {
            if (room.isBuilt != 1) continue;
            for (const auto& i : room.items)
                if (i.id == t && i.Lv > 0) posts += perItem;
        }
    }
    return posts;
}

// The list holds one role id per worker, so repeated ids are the head count.
int StaffHired(const BuildingData& building, int roleId) {
    return static_cast<int>(std::count(building.workers.begin(), building.workers.end(), roleId));
}

BuildingData* StaffBuilding(const RoleConfig& role, int bIdx) {
    auto list = Data::WorkManager::BuildingsOfFirstKind(role.targetBuildIds);
    if (bIdx < 0 || bIdx >= static_cast<int>(list.size())) return nullptr;
    return list[bIdx];
}

namespace {

// The hireable role and its building, or the refusal.
Check Find(RoleID role, int bIdx, const RoleConfig*& row, BuildingData*& building) {
    // An unknown role, a role that is not hireable and an index outside the list all end in the
    // same UnknownId refusal. The allowed result carries the hiring price, which CheckHire passes
    // on with its own refusals.
    row = GameConfigManager::instance().RoleConfig.Get(role);
    building = row && row->isNeedZhaoMu ? StaffBuilding(*row, bIdx) : nullptr;
    if (!building) return Check::Refuse(Refusal::UnknownId);
    return Check::Allow(row->guYongCost);
}

}  // namespace

Check CheckHire(RoleID role, int bIdx) {
    const RoleConfig* row = nullptr;
    BuildingData* building = nullptr;
    Check c = Find(role, bIdx, row, building);
    if (!c.Ok()) return c;
    // The first rule that fails is the one reported: the building, then a free post, then the
    // money. Money equal to the price is enough.
    if (building->isBuilt != 1) return Check::Refuse(Refusal::NotBuilt, c.price);
    if (StaffHired(*building, row->id) >= StaffPosts(*building, *row))
        return Check::Refuse(Refusal::NoFreePost, c.price);
    if (GameDataManager::instance().GetMoney() < c.price) return Check::Refuse(Refusal::TooLittleMoney, c.price);
    return c;
}

Check Hire(RoleID role, int bIdx) {
    Check c = CheckHire(role, bIdx);
    if (!c.Ok()) return LogRefusal("Hire", c);
    EventManager::Get().OnGuYong.BroadCastEvent(role, bIdx);
    return c;
}

Check CheckDismiss(RoleID role, int bIdx) {
    const RoleConfig* row = nullptr;
    BuildingData* building = nullptr;
    Check c = Find(role, bIdx, row, building);
    if (!c.Ok()) return c;
    if (StaffHired(*building, row->id) == 0) return Check::Refuse(Refusal::NobodyToDismiss);
    return Check::Allow();
}

Check Dismiss(RoleID role, int bIdx) {
    Check c = CheckDismiss(role, bIdx);
    if (!c.Ok()) return LogRefusal("Dismiss", c);
    // Looked up again because the check keeps its pointers to itself; its pass guarantees that
    // both the role row and the building exist.
    BuildingData* building = StaffBuilding(*GameConfigManager::instance().RoleConfig.Get(role), bIdx);
    EventManager::Get().OnJieGu.BroadCastEvent(std::vector<int>{building->id}, bIdx);
    return c;
}

int HireTarget(RoleID role) {
    const RoleConfig* row = GameConfigManager::instance().RoleConfig.Get(role);
    if (!row) return -1;
    auto list = Data::WorkManager::BuildingsOfFirstKind(row->targetBuildIds);
    // Example: with buildings unbuilt, full and free the answer is 2; without the third it is 1;
    // with only unbuilt ones it is 0.
    int firstBuilt = -1;
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        if (CheckHire(role, i).Ok()) return i;
        if (firstBuilt < 0 && list[i]->isBuilt == 1) firstBuilt = i;
    }
    return firstBuilt >= 0 ? firstBuilt : (list.empty() ? -1 : 0);
}

int DismissTarget(RoleID role) {
    const RoleConfig* row = GameConfigManager::instance().RoleConfig.Get(role);
    if (!row) return -1;
    auto list = Data::WorkManager::BuildingsOfFirstKind(row->targetBuildIds);
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
        if (StaffHired(*list[i], row->id) > 0) return i;
    // Index 0 is returned even when nobody can be dismissed, so the caller still has to run the
    // check.
    return list.empty() ? -1 : 0;
}

}  // namespace Actions

namespace Actions {

void RegisterStaffActions(ActionRegistry& registry) {
    using K = ArgRule::Kind;
    // Run after the action succeeds, so the note is counted from the building data as it stands
    // then.
    auto staffNote = [](const ActionArgs& a) {
        const auto* row = GameConfigManager::instance().RoleConfig.Get(static_cast<RoleID>(a.Int("role")));
        const BuildingData* b = row ? StaffBuilding(*row, a.Int("building")) : nullptr;
        return b ? fmt::format("{} of {} posts filled", StaffHired(*b, row->id), StaffPosts(*b, *row)) : "";
    };
    registry.Add({"Hire", {{"role", K::Int}, {"building", K::Int}}, [staffNote](const ActionArgs& a) {
                      Check c = Hire(static_cast<RoleID>(a.Int("role")), a.Int("building"));
                      return Outcome{c, c.Ok() ? staffNote(a) : ""};
                  }});
    registry.Add({"Dismiss", {{"role", K::Int}, {"building", K::Int}}, [staffNote](const ActionArgs& a) {
                      Check c = Dismiss(static_cast<RoleID>(a.Int("role")), a.Int("building"));
                      return Outcome{c, c.Ok() ? staffNote(a) : ""};
                  }});
}

}  // namespace Actions
