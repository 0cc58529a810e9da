#pragma once
// "Now" for daily logic when the server has not said: the device clock, but never earlier than the
// latest time the game has seen (the save's lastServerTime), so moving the clock back gains nothing.
#include <cstdint>

class ServerClock {
public:
    // Milliseconds since 1970 UTC: max(device clock, latest seen); also remembered as seen.
    static int64_t GuardedNowMs();
    // A time learnt from the server or the device; the latest one is kept in the save.
    static void Seen(int64_t ms);
    static int64_t LatestSeenMs();
};
