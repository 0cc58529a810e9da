#pragma once
// The text form of the clock's saved moment (SaveData::offLineTime): the decimal text of a signed
// 64-bit value whose two top bits are 1 and 0 (a local-time marker) and whose low 62 bits count the
// UTC time in 100 ns units since 0001-01-01 00:00:00. Older saves may hold "Abandoned" or nothing.
#include <chrono>
#include <cstdint>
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
    // Whole seconds from the moment of a text to `now`, counted in 64 bits (negative when the text
    // lies ahead). Unlike Decode it also reads moments outside the clock's range and the form without
    // a zone marker (taken as UTC), so "0", the earliest date, gives the two millennia since.
    static std::optional<int64_t> SecondsSince(std::string_view text, TimePoint now);
};

}  // namespace Ondo::Data
