#pragma once
// Placeholder until analytics lands: the start report is a hook that does nothing, purchases and
// advert results are logged, and the server clock answers from the device clock (ServerClock).
#include <functional>
#include <string>

#include "foundation/Singleton.h"

namespace Managers {

// A purchase, as the analytics server hears of it: levelType 2 a building, 3 a room, 4 an item level.
struct LevelData {
    int mapId = 0;
    int buildingId = 0;  // the building's position in the campus's building list
    int roomId = -1;
    int itemId = -1;
    int levelType = 0;
    int level = 1;
};

class NetworkManager : public PersistentSingleton<NetworkManager> {
    ENGINE_COMPONENT(NetworkManager)
public:
    void PostStart() {}
    // Sets TimeUtil::ServerTime, then runs the callback (when given) on the next frame, as an answer
    // from the network would. No server yet: the device clock, never earlier than the latest time the
    // game has seen (kept in the save), so moving the clock back neither resets a day nor shortens a
    // wait. The analytics server's answer goes first once it exists; this stays the fallback.
    void GetServerTime(std::function<void()> callback);
    void PostCustomEvent(const LevelData& levelData);
    void PostAD(int adType, int type, int result, int errorCode, const std::string& plf, const std::string& codeId);

    // The fallback server time now: ServerTime set and the save's latest time moved on.
    static void UseDeviceClock();

private:
    engine::Routine Answer(std::function<void()> callback);
};

}  // namespace Managers
