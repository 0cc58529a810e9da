#pragma once
// Pay for time away: what the absence since the saved offline moment is worth (part of the dormitory
// income, capped at an hour plus the time cards' bonus), paid once, plain or doubled by an advert.
// Collecting stores the moment as the new offline moment (OfflineClock), so a restart neither pays the
// same absence again nor counts the play since as time away.
#include <string>

#include "actions/PlayerAction.h"
#include "foundation/Constant.h"
#include "foundation/Singleton.h"

namespace Managers {

class OfflineIncome : public SingletonBase<OfflineIncome> {
public:
    struct Due {
        int seconds = 0;      // away (0 below five minutes)
        int paidSeconds = 0;  // what is paid for
        int capSeconds = Constant::Config::MAX_OFFLINETIME;
        float hours = 1;      // the cap in hours, one decimal
        bool capped = false;
        float income = 0;
    };

    // The absence now.
    static Due Compute();
    // The popup opened: the absence becomes payable (once) with this amount.
    void Open(const Due& due, float income);

    bool IsDue() const { return _pending && _offlineIncome > 0; }
    float Income() const { return _offlineIncome; }
    // What the popup last offered for (the measure behind Income()).
    const Due& Offered() const { return _due; }
    Constant::MapID Campus() const { return _map; }

    Actions::Check CanCollect() const;
    // Pays the amount (twice with an advert) when the money effect lands, stores the offline moment.
    Actions::Check Collect(bool doubled);

private:
    bool _pending = false;
    Due _due;
    float _offlineIncome = 0;
    Constant::MapID _map = Constant::MapID::Default;
};

}  // namespace Managers
