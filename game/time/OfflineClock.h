#pragma once
// Saving the clock's offline moment. The moment only moves forward: a device clock set back and then
// forward again counts only the time beyond the latest moment the game has stored, never the span
// it was set back by.
namespace Managers {

class OfflineClock {
public:
    // Saves the wall clock now as the offline moment, unless the saved one is later.
    static void StoreNow();
};

}  // namespace Managers
