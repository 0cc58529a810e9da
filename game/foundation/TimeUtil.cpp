/*
 * Turns second counts into display texts and converts calendar fields from and to text or Unix
 * milliseconds. The formatters depend on their argument alone; the timestamp conversion also needs
 * a current game context, whose clock supplies the zone offset. ShortDate and ParseShortDate form
 * a pair: what one writes for a valid date, the other reads back with the time of day left at
 * midnight.
 */
#include "foundation/TimeUtil.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <cmath>

namespace {

constexpr std::string_view kNbsp = "\xC2\xA0";

std::string PadTwo(int64_t v) {
    std::string text = std::to_string(v);
    if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
    return text;
}

}  // namespace

std::string LocalDateTime::ShortDate() const {
    return fmt::format("{:04}-{:02}-{:02}", year, month, day);
}

std::optional<LocalDateTime> LocalDateTime::ParseShortDate(std::string_view text) {
    int parts[3] = {};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        auto [next, ec] = std::from_chars(p, end, parts[i]);
        if (ec != std::errc{} || next == p) return std::nullopt;
        p = next;
        if (i < 2) {
            if (p == end || *p != '-') return std::nullopt;
            ++p;
        }
    }
    if (p != end) return std::nullopt;
    namespace chr = std::chrono;
    const chr::year_month_day ymd{chr::year{parts[0]}, chr::month{static_cast<unsigned>(parts[1])},
                                  chr::day{static_cast<unsigned>(parts[2])}};
    // from_chars accepts a minus sign, so "2024--3-1" yields month -3; the signed tests refuse it
    // whatever the unsigned casts made of it. ok() then rejects days the month lacks, such as
    // 2023-02-29.
    if (parts[1] < 1 || parts[2] < 1 || !ymd.ok()) return std::nullopt;
    LocalDateTime d;
    d.year = parts[0];
    d.month = parts[1];
    d.day = parts[2];
    return d;
}

std::string TimeUtil::TimeFormat(int64_t second) {
    // The duration is taken from a 32-bit count of seconds.
    const int32_t s = static_cast<int32_t>(second);
    // 90061 seconds is 25 hours, 1 minute and 1 second; the remainder by 24 leaves 1 hour.
    // Negative counts give no positive part and so an empty text.
    const int32_t hours = s / 3600 % 24;
    const int32_t minutes = s / 60 % 60;
    const int32_t seconds = s % 60;
    std::string text;
    if (hours > 0) text += fmt::format("{}时", hours);
    if (minutes > 0) text += fmt::format("{}{}分", kNbsp, minutes);
    if (seconds > 0) text += fmt::format("{}{}秒", kNbsp, seconds);
    return text;
}

std::string TimeUtil::TimeFormatToMin(int64_t second) {
    // The division is done in floating point so that round sees the fraction: 89 gives 1 and 90
    // gives 2.
    const float minutes = static_cast<float>(second) / 60.f;
    return std::to_string(static_cast<int64_t>(std::round(minutes)));
}

std::string TimeUtil::TimeFormatToMinSeconds(int64_t second, bool isWord) {
    const int64_t m = second / 60;
    const int64_t s = second % 60;
    if (isWord) return fmt::format("{}分{}秒", m, s);
    return PadTwo(m) + ":" + PadTwo(s);
}

LocalDateTime TimeUtil::LongTimeStampToDateTime(int64_t ms) {
    using namespace std::chrono;
    // The offset of that instant itself, so a summer date reads in summer time.
    const system_clock::time_point instant{duration_cast<system_clock::duration>(milliseconds{ms})};
    const int64_t offsetMs =
        static_cast<int64_t>(Game::Current().Engine().GetClock().UtcOffsetSecondsAt(instant)) * 1000;
    const sys_time<milliseconds> local{milliseconds{ms + offsetMs}};
    // floor goes to the earlier midnight even before 1970, which keeps the time of day
    // non-negative: -1 ms at offset zero is 1969-12-31 23:59:59.999.
    const auto dayStart = floor<days>(local);
    const year_month_day ymd{dayStart};
    const hh_mm_ss<milliseconds> tod{local - dayStart};
    LocalDateTime d;
    d.year = static_cast<int>(ymd.year());
    d.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    d.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    d.hour = static_cast<int>(tod.hours().count());
    d.minute = static_cast<int>(tod.minutes().count());
    d.second = static_cast<int>(tod.seconds().count());
    d.millisecond = static_cast<int>(tod.subseconds().count());
    return d;
}
