#pragma once
// Wall-clock "now", injectable so tests can set the date and move it.
#include <chrono>
#include <optional>

namespace engine {

class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    TimePoint Now() const { return fixed_ ? *fixed_ : std::chrono::system_clock::now(); }
    // Local UTC offset of the device, in seconds (fixed when set).
    long UtcOffsetSeconds() const { return UtcOffsetSecondsAt(Now()); }
    // The offset in force at that instant (summer time included), or the fixed one when set.
    long UtcOffsetSecondsAt(TimePoint t) const;
    void SetNow(TimePoint t) { fixed_ = t; }
    void Advance(std::chrono::system_clock::duration d) { fixed_ = Now() + d; }
    void SetUtcOffset(long seconds) { offset_ = seconds; }
    void UseSystem() { fixed_.reset(); offset_.reset(); }
    bool IsFixed() const { return fixed_.has_value(); }

private:
    std::optional<TimePoint> fixed_;
    std::optional<long> offset_;
};

}  // namespace engine
