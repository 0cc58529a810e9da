/*
 * Converts between the clock's time points and the decimal text a save stores, by moving the count
 * between the 1970 epoch and the year 1 epoch and packing a kind marker into the top two bits.
 * Encode writes the local marker, and Decode and SecondsSince take the text apart with the same
 * masks, so the constants must change together. All three work without shared state.
 */
#include "state/OfflineTime.h"

#include <charconv>
#include <cstdint>

namespace Ondo::Data {

namespace {

// 100 ns units between 0001-01-01 and 1970-01-01.
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
constexpr uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFULL;
constexpr uint64_t kKindMask = 0xC000000000000000ULL;
constexpr uint64_t kLocalKind = 0x8000000000000000ULL;
constexpr uint64_t kUtcKind = 0x4000000000000000ULL;

using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;

}  // namespace

// The marker sets the sign bit, so the text is a negative number: 1970-01-01 00:00 gives
// "-8602016068854775808".
std::string OfflineTime::Encode(TimePoint utc) {
    const int64_t sinceUnix = std::chrono::duration_cast<Ticks>(utc.time_since_epoch()).count();
    const uint64_t ticks = static_cast<uint64_t>(sinceUnix + kUnixEpochTicks) & kTicksMask;
    return std::to_string(static_cast<int64_t>(ticks | kLocalKind));
}

std::optional<OfflineTime::TimePoint> OfflineTime::Decode(std::string_view text) {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    const uint64_t bits = static_cast<uint64_t>(value);
    // The UTC marker carries the same count; any other kind has no known zone.
    const uint64_t kind = bits & kKindMask;
    if (kind != kLocalKind && kind != kUtcKind) return std::nullopt;
    const int64_t ticks = static_cast<int64_t>(bits & kTicksMask);
    const auto sinceUnix = Ticks(ticks - kUnixEpochTicks);
    // The clock's own range is narrower than the text's (nanoseconds: years 1678 to 2262).
    const auto limit = std::chrono::duration_cast<Ticks>(TimePoint::duration::max());
    // This check has to come before the cast below, which multiplies the count by 100 on a
    // nanosecond clock and would overflow for a moment such as year 1.
    if (sinceUnix > limit || sinceUnix < -limit) return std::nullopt;
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(sinceUnix));
}

std::optional<int64_t> OfflineTime::SecondsSince(std::string_view text, TimePoint now) {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    const uint64_t bits = static_cast<uint64_t>(value);
    // Only the marker with both bits set is refused, as the other three kinds are read as the same
    // count. The division below truncates toward zero, so 0.9 s either way gives 0.
    if ((bits & kKindMask) == kKindMask) return std::nullopt;
    const int64_t then = static_cast<int64_t>(bits & kTicksMask);
    const int64_t current = std::chrono::duration_cast<Ticks>(now.time_since_epoch()).count() + kUnixEpochTicks;
    // Both counts lie below 2^62: their difference cannot overflow.
    return (current - then) / 10000000;
}

}  // namespace Ondo::Data
