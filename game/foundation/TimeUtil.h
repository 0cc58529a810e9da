#pragma once
// Duration texts of the time popups, and the server's date-time in local time.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Game.h"

// A wall-clock date and time in the device's time zone. The default (0001-01-01 00:00) stands for
// "not known yet": the server clock has not answered.
struct LocalDateTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    auto operator<=>(const LocalDateTime&) const = default;

    // Short date text "yyyy-MM-dd".
    std::string ShortDate() const;
    // Reads "yyyy-M-d" (leading zeros optional) back; nothing for text that is no calendar day.
    static std::optional<LocalDateTime> ParseShortDate(std::string_view text);
    bool IsSameDay(const LocalDateTime& other) const {
        return year == other.year && month == other.month && day == other.day;
    }
};

class TimeUtil {
public:
    // "1时 1分 1秒" (no-break spaces); whole days are dropped, zero parts left out, 0 gives "".
    static std::string TimeFormat(int64_t second);
    // Whole minutes, rounded half away from zero: 900 -> "15".
    static std::string TimeFormatToMin(int64_t second);
    // "01:05", or "1分5秒" with isWord; minutes are not capped at an hour.
    static std::string TimeFormatToMinSeconds(int64_t second, bool isWord);
    // The Unix epoch in the device's time zone plus ms milliseconds.
    static LocalDateTime LongTimeStampToDateTime(int64_t ms);

    // Current date-time of the analytics server, set when it answers.
    GAME_STATIC(LocalDateTime, ServerTime)
};
