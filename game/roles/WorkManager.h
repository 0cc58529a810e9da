#pragma once
// The hired staff lists of the save (BuildingData::workers, one RoleID entry per person): automatic
// staff fill every post, the player hires and dismisses the others, and the kind with the highest
// wage goes first when the school cannot pay.
#include <vector>

#include "foundation/Constant.h"

namespace Ondo::Data {
struct BuildingData;
struct RoleConfig;
}  // namespace Ondo::Data

namespace Data {

class WorkManager {
public:
    // Subscribes the hiring and dismissal events; called when the save manager starts.
    static void Init();
    // Appends the missing entries of the automatic kinds so that they fill every post.
    static void CheckWorker();
    // Posts for the kind in the building: one per bought item of its item kinds in built rooms.
    static int WorkerPosNum(Constant::BuildingID bid, int bidx, Constant::RoleID roleID);
    static int workerPosNumInBuidling(const Ondo::Data::BuildingData& building,
                                      const Ondo::Data::RoleConfig& roleConfig);
    // Hires one of the kind into building bIdx (-1: the built building with the fewest hired).
    static void OnGuYong(Constant::RoleID roleID, int bIdx);
    // Dismisses the last player-hired entry of building bIdx (-1: the built one with the most hired)
    // of the first building kind of bids present in the save.
    static void OnJieGu(const std::vector<int>& bids, int bIdx);
    // Dismisses one of the player-hired kind on duty with the highest hourly wage.
    static void OnJieGuCostHighest();

    // The save's buildings of the first kind of ids that has any, in index order (no logging).
    static std::vector<Ondo::Data::BuildingData*> BuildingsOfFirstKind(const std::vector<int>& ids);
    // The same into `out`, whose room is kept (the spawner asks every few frames).
    static void BuildingsOfFirstKind(const std::vector<int>& ids, std::vector<Ondo::Data::BuildingData*>& out);
};

}  // namespace Data
