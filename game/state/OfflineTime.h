#pragma once
// The text form of the clock's saved moment (SaveData::offLineTime): the decimal text of a signed
// 64-bit value whose two top bits are 1 and 0 (a local-time marker) and whose low 62 bits count the
// UTC time in 100 ns units since 0001-01-01 00:00:00. Older saves may hold "Abandoned" or nothing.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace Ondo::Data {

class OfflineTime {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static std::string Encode(TimePoint utc);
    // The moment of a text, or nothing for text that is not such a value (empty, "Abandoned", another
    // kind marker, a moment outside the clock's range).
    static std::optional<TimePoint> Decode(std::string_view text);
};

}  // namespace Ondo::Data
