/*
 * Gives the fixed UTC offset when set, otherwise the device time zone's offset at that instant.
 */
#include "engine/core/Clock.h"

#include <ctime>

namespace engine {

long Clock::UtcOffsetSecondsAt(TimePoint at) const {
    if (offset_) return *offset_;
    std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_gmtoff;
}

}  // namespace engine
