#pragma once
// A campus filled with students, for benchmarks and load tests: after Ondo::Data::BuildWholeCampus()
// and a load of the campus, one registered student per bed (up to a limit). Writes straight into the
// save; the player's own actions are not involved.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "state/GameDataManager.h"
#include "world/GameManager.h"
#include "world/Item.h"
#include "world/ItemPoint.h"

namespace BuiltCampus {

// With the built campus loaded: writes one registered student per student bed point, at most `limit`
// (negative: every bed), into the save. The beds left over are taken down again (level 0), so that
// no applicant fills them and the school keeps its size. Answers the number of beds found.
inline int FillBeds(int limit = -1) {
    auto& data = Ondo::Data::GameDataManager::instance();
    std::vector<uint32_t> uids;
    std::vector<uint32_t> bedOf;  // the bed item of each point
    for (auto* item : GameManager::GetInstance()->GetItemsByItemId(Constant::ItemID::Chuang))
        if (item->Lv > 0)
            for (auto* p : item->points)
                if (p && p->roleId == Constant::RoleID::XueSheng) {
                    uids.push_back(p->uid);
                    bedOf.push_back(item->Uid);
                }
    const int beds = static_cast<int>(uids.size());
    const size_t n = limit < 0 ? uids.size() : std::min(uids.size(), static_cast<size_t>(limit));
    data.GetMapData().students.clear();
    for (size_t i = 0; i < n; ++i) data.UpdateStudentData(uids[i], {80, 80, 80, 80, 50}, static_cast<int>(i % 2));
    for (size_t i = n; i < uids.size(); ++i)
        if (n == 0 || bedOf[i] != bedOf[n - 1])
            if (auto* d = data.GetItemData(bedOf[i])) d->Lv = 0;
    data.SaveGame();
    return beds;
}

}  // namespace BuiltCampus
