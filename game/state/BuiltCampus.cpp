/*
 * Edits the current campus's save records in place: built flags and item levels first, then staff,
 * whose number of posts is worked out per building, and at the end the money and the save.
 */
#include "state/BuiltCampus.h"

#include <algorithm>

#include "config/GameConfigManager.h"
#include "roles/WorkManager.h"
#include "state/GameDataManager.h"

namespace Ondo::Data {

void BuildWholeCampus(bool topLevels) {
    auto& data = GameDataManager::instance();
    for (auto& b : data.GetMapData().buildings) {
        b.isBuilt = 1;
        for (auto& r : b.rooms) {
            r.isBuilt = 1;
            for (auto& i : r.items) {
                const auto* row = topLevels ? GameConfigManager::instance().ItemConfig.Get(static_cast<Constant::ItemID>(i.id)) : nullptr;
                // Keeps a higher level already bought. With five level rows, an item at Lv 3
                // becomes 5 when topLevels is set and stays 3 otherwise.
                i.Lv = std::max(i.Lv, row ? static_cast<int>(row->datachangearray.size()) : 1);
            }
        }
    }
    ::Data::WorkManager::CheckWorker();
    for (const auto& row : GameConfigManager::instance().m_roleConfig) {
        if (!row.isNeedZhaoMu) continue;
        for (auto* b : ::Data::WorkManager::BuildingsOfFirstKind(row.targetBuildIds)) {
            RoleConfig copy = row;
            const int posts = ::Data::WorkManager::workerPosNumInBuidling(*b, copy);
            for (int i = 0; i < posts; ++i) b->workers.push_back(row.id);
        }
    }
    data.AddMoney(50000);
    data.SaveGame();
}

}  // namespace Ondo::Data
