#pragma once
// Hiring and dismissing the staff the player pays for (RoleConfig.isNeedZhaoMu). The staff manager
// (WorkManager) charges the hiring price and moves the worker when the actions broadcast.
#include "actions/PlayerAction.h"
#include "config/ConfigRows.h"
#include "foundation/Constant.h"
#include "state/SaveData.h"

namespace Actions {

// Posts of the role in the building: its points on the bought items of its item kinds in built rooms.
int StaffPosts(const Ondo::Data::BuildingData& building, const Ondo::Data::RoleConfig& role);
// Staff of the role hired there.
int StaffHired(const Ondo::Data::BuildingData& building, int roleId);
// The building of the role's first building kind in the save at index bIdx; null when none.
Ondo::Data::BuildingData* StaffBuilding(const Ondo::Data::RoleConfig& role, int bIdx);

// bIdx is the index among the role's first building kind that the campus has.
Check CheckHire(Constant::RoleID role, int bIdx);
Check Hire(Constant::RoleID role, int bIdx);
Check CheckDismiss(Constant::RoleID role, int bIdx);
Check Dismiss(Constant::RoleID role, int bIdx);

// The staff list hires and dismisses without naming a building: a hire goes to the first of the role's
// buildings where it may happen now (else the first built one, whose refusal the button shows), a
// dismissal to the first with staff of that kind. -1 when the campus has none of its buildings.
int HireTarget(Constant::RoleID role);
int DismissTarget(Constant::RoleID role);

}  // namespace Actions
