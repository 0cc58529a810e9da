#pragma once
// The hourly figures of the school, run by the game clock: what the campus earns per game hour and
// the payment of one hour. The clock keeps the last paid net income (preEarn) and says which
// buildings are in business; without that answer every building counts as in business.
#include <functional>

#include "foundation/Constant.h"

namespace Economy {

// Whether the building kind does business at the current game hour.
using BusinessQuery = std::function<bool(Constant::BuildingID)>;

// Dormitory rent (sushe) plus the student fund (fund), doubled while double income runs. sheshi, the
// facilities' hourly figure (canteens x3), is for display only: facilities earn per use.
float GetSumEarn(float& sheshi, float& sushe, float& fund, const BusinessQuery& inBusiness = {});
float GetSumEarn(const BusinessQuery& inBusiness = {});

// Pays one game hour: earnings minus wages, times the campus's card bonus. A loss is taken from the
// balance (never below 0), announcing first when the balance cannot cover it. preEarn is updated
// (and the change announced) when the net income moved by more than 0.01.
void CheckEarn(float& preEarn, const BusinessQuery& inBusiness = {});

}  // namespace Economy
