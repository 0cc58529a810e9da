/*
 * Edits the staff lists inside the save and keeps the people on the campus in step when someone is
 * dismissed. Events lead to hiring and dismissal: each picks a building of the first kind that
 * exists, changes its list and then calls Changed, which drops the cached room choices before
 * telling listeners. CheckWorker works without events and only tops up the automatic kinds. The
 * building pointers passed around point into the save itself, so a change through them is a change
 * to the saved game.
 */
#include "roles/WorkManager.h"

#include <algorithm>

#include "config/GameConfigManager.h"
#include "engine/core/Log.h"
#include "foundation/EventManager.h"
#include "roles/RoomChoice.h"
#include "roles/Worker.h"
#include "state/GameDataManager.h"
#include "world/GameManager.h"

namespace Data {

using Constant::BuildingID;
using Constant::RoleID;
using Ondo::Data::BuildingData;
using Ondo::Data::GameConfigManager;
using Ondo::Data::GameDataManager;
using Ondo::Data::RoleConfig;

namespace {

struct Subscriptions {
    std::vector<std::shared_ptr<IRelease>> list;
};

void BuildingsOf(int bid, std::vector<BuildingData*>& out) {
    out.clear();
    for (auto& b : GameDataManager::instance().GetMapData().buildings)
        if (b.id == bid) out.push_back(&b);
}

std::vector<BuildingData*> BuildingsOf(int bid) {
    std::vector<BuildingData*> out;
    BuildingsOf(bid, out);
    return out;
}

const RoleConfig* ConfigOf(RoleID id) {
    return GameConfigManager::instance().RoleConfig.Get(id);
}

// A number that is no known role, or a role without a config row, counts as not hired by the
// player, so dismissal passes over it.
bool IsHiredByPlayer(int roleId) {
    auto id = Constant::FromInt<RoleID>(roleId);
    const RoleConfig* row = id ? ConfigOf(*id) : nullptr;
    return row && row->isNeedZhaoMu;
}

// The building of the index among the list, or the built one the rule prefers; null when none.
BuildingData* ChooseBuilding(const std::vector<BuildingData*>& list, int bIdx, bool fewest) {
    if (list.empty()) return nullptr;
    if (bIdx >= 0) {
        if (bIdx < static_cast<int>(list.size())) return list[bIdx];
        engine::Log::Error("没有该建筑:{}", bIdx);
        return nullptr;
    }
    BuildingData* choice = list[0];
    for (BuildingData* b : list) {
        if (b->isBuilt != 1) continue;
        // The comparison is strict, so a tie stays with the earlier building: among built ones
        // with 2, 1 and 1 workers, the fewest rule picks the second.
        const bool better =
            fewest ? b->workers.size() < choice->workers.size() : b->workers.size() > choice->workers.size();
        if (better) choice = b;
    }
    return choice;
}

void Changed() {
    RoomChoice::Invalidate();
    auto& events = EventManager::Get();
    events.OnEarnChanged.BroadCastEvent();
    events.OnCheckLackWorker.BroadCastEvent();
}

}  // namespace

std::vector<BuildingData*> WorkManager::BuildingsOfFirstKind(const std::vector<int>& ids) {
    std::vector<BuildingData*> out;
    BuildingsOfFirstKind(ids, out);
    return out;
}

// Kinds are not mixed: the first id with at least one building decides the whole list, even if
// none of its buildings is built yet. With no match the list ends empty.
void WorkManager::BuildingsOfFirstKind(const std::vector<int>& ids, std::vector<BuildingData*>& out) {
    out.clear();
    for (int id : ids) {
        BuildingsOf(id, out);
        if (!out.empty()) return;
    }
}

void WorkManager::Init() {
    // Old handlers are released before new ones are added, so calling Init again does not make one
    // hiring event hire twice.
    auto& subs = GameStatic<Subscriptions>().list;
    for (auto& s : subs) s->Release();
    subs.clear();
    auto& events = EventManager::Get();
    subs.push_back(events.OnGuYong.Subscribe(FHandler<RoleID, int>::Bind(&WorkManager::OnGuYong)));
    subs.push_back(
        events.OnJieGu.Subscribe(FHandler<const std::vector<int>&, int>::Bind(&WorkManager::OnJieGu)));
    subs.push_back(events.OnJieGuCostHighest.Subscribe(FHandler<>::Bind(&WorkManager::OnJieGuCostHighest)));
}

// The same item kind counts once per item, so two bought items of a target kind in built rooms
// give two posts. Items at level 0 and rooms not yet built give none.
int WorkManager::workerPosNumInBuidling(const BuildingData& building, const RoleConfig& roleConfig) {
    int posts = 0;
    for (const auto& room : building.rooms) {
        if (room.isBuilt != 1) continue;
        for (const auto& item : room.items) {
            if (item.Lv <= 0) continue;
            if (std::find(roleConfig.targetItemIds.begin(), roleConfig.targetItemIds.end(), item.id) !=
                roleConfig.targetItemIds.end())
                ++posts;
        }
    }
    return posts;
}

int WorkManager::WorkerPosNum(BuildingID bid, int bidx, RoleID roleID) {
    const RoleConfig* row = ConfigOf(roleID);
    auto list = BuildingsOf(static_cast<int>(bid));
    // Here a negative index is not a request to choose a building, as it is for hiring; it gives 0
    // posts, as does an index past the end.
    if (!row || bidx < 0 || bidx >= static_cast<int>(list.size())) return 0;
    return workerPosNumInBuidling(*list[bidx], *row);
}

void WorkManager::CheckWorker() {
    for (const auto& row : GameConfigManager::instance().m_roleConfig) {
        if (row.id == static_cast<int>(RoleID::XueSheng) || row.isNeedZhaoMu || row.targetBuildIds.empty())
            continue;
        for (int bid : row.targetBuildIds) {
            for (BuildingData* b : BuildingsOf(bid)) {
                if (b->isBuilt != 1) continue;
                const int c = static_cast<int>(std::count(b->workers.begin(), b->workers.end(), row.id));
                const int p = workerPosNumInBuidling(*b, row);
                // Only the shortfall is added: 3 posts with 1 entry gain 2. When entries already
                // match or exceed the posts the loop does not run, so a surplus stays.
                for (int i = c; i < p; ++i) b->workers.push_back(row.id);
            }
        }
    }
    RoomChoice::Invalidate();
}

void WorkManager::OnGuYong(RoleID roleID, int bIdx) {
    const RoleConfig* row = ConfigOf(roleID);
    if (!row) {
        engine::Log::Error("没有该员工配置:{}", Constant::NameOrNumber(roleID));
        return;
    }
    BuildingData* building = ChooseBuilding(BuildingsOfFirstKind(row->targetBuildIds), bIdx, true);
    if (!building) return;
    auto& data = GameDataManager::instance();
    // All refusals come before the payment, so a failed hiring costs nothing. Money exactly equal
    // to the fee is enough.
    if (data.GetMoney() < row->guYongCost) return;
    data.CostMoney(row->guYongCost);
    building->workers.push_back(static_cast<int>(roleID));
    Changed();
}

void WorkManager::OnJieGu(const std::vector<int>& bids, int bIdx) {
    auto list = BuildingsOfFirstKind(bids);
    BuildingData* building = ChooseBuilding(list, bIdx, false);
    if (!building || building->workers.empty()) return;
    // The search runs from the end, so the latest player-hired entry goes even when automatic
    // staff were appended after it.
    auto last = std::find_if(building->workers.rbegin(), building->workers.rend(), IsHiredByPlayer);
    if (last == building->workers.rend()) return;  // only automatic staff: nobody to dismiss
    const RoleID kind = static_cast<RoleID>(*last);
    // The index is found again from the chosen building because bIdx may be -1, while live workers
    // are matched by their real index within the kind.
    const int index = static_cast<int>(std::find(list.begin(), list.end(), building) - list.begin());

    // Only a worker of this building goes home: the roster list mixes the kind's buildings.
    if (GameManager* gm = GameManager::GetInstance()) {
        if (const auto* roles = gm->RoleDic.Get(kind)) {
            for (auto it = roles->rbegin(); it != roles->rend(); ++it) {
                auto* worker = dynamic_cast<Objects::Roles::Worker*>(*it);
                if (!worker || worker->IsDestroyed() || !worker->IsWorking) continue;
                if (static_cast<int>(worker->WorkBuildingId) != building->id ||
                    worker->WorkBuildingIdx != index)
                    continue;
                // Dismissal refuses a worker already off duty, in which case the search goes on;
                // one success is enough for the one entry removed below.
                if (worker->Dismissal()) break;
            }
        }
    }
    // A reverse iterator's base lies one element past the one it refers to. If the match is at
    // index 1, last.base() is index 2, and stepping on once before taking the base gives index 1,
    // the entry to erase.
    building->workers.erase(std::next(last).base());
    Changed();
}

void WorkManager::OnJieGuCostHighest() {
    GameManager* gm = GameManager::GetInstance();
    if (!gm) return;
    const RoleConfig* highest = nullptr;
    for (const auto& row : GameConfigManager::instance().m_roleConfig) {
        if (!row.isNeedZhaoMu) continue;
        auto id = Constant::FromInt<RoleID>(row.id);
        // Kinds with nobody present are skipped, so a high wage that nobody is drawing does not
        // win. On equal wages the earlier config row is kept.
        if (!id || gm->GetRoleAmount(*id) == 0) continue;
        if (!highest || row.hourCost > highest->hourCost) highest = &row;
    }
    if (highest) OnJieGu(highest->targetBuildIds, -1);
}

}  // namespace Data
