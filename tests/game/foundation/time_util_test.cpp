/*
 * Checks the duration texts and the conversion of millisecond timestamps to local date and time.
 * The formatting tests need no Game, while the timestamp tests set the offset or the current time
 * on the clock of a live one. The last test changes the TZ variable of the whole process and puts
 * it back afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "foundation/TimeUtil.h"

namespace {
// These two bytes are the UTF-8 form of the no-break space, U+00A0.
const std::string kNbsp = "\xC2\xA0";
}

TEST(TimeUtilTest, TimeFormat) {
    struct Case {
        int64_t seconds;
        std::string expected;
    };
    // Parts that are zero are left out, and the space belongs to the minute and second parts, so a
    // text without hours begins with one. 90000 seconds are a day of 86400 plus 3600, which leaves
    // one hour. 2^32 + 60 keeps only its low 32 bits, which is 60.
    const Case cases[] = {
        {0, ""},
        {3661, "1时" + kNbsp + "1分" + kNbsp + "1秒"},
        {90000, "1时"},  // whole days are dropped
        {65, kNbsp + "1分" + kNbsp + "5秒"},
        {7, kNbsp + "7秒"},
        {7260, "2时" + kNbsp + "1分"},
        {-30, ""},
        {(int64_t{1} << 32) + 60, kNbsp + "1分"},  // taken as a 32-bit count
    };
    for (const auto& c : cases) EXPECT_EQ(TimeUtil::TimeFormat(c.seconds), c.expected) << c.seconds;
}

TEST(TimeUtilTest, TimeFormatToMinSeconds) {
    struct Case {
        int64_t seconds;
        bool isWord;
        std::string expected;
    };
    // Minutes are not carried over into hours, so 7200 seconds read "120:00".
    const Case cases[] = {
        {65, false, "01:05"}, {65, true, "1分5秒"}, {7200, false, "120:00"},
        {0, false, "00:00"},  {0, true, "0分0秒"},  {599, false, "09:59"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeUtil::TimeFormatToMinSeconds(c.seconds, c.isWord), c.expected) << c.seconds;
}

TEST(TimeUtilTest, TimeFormatToMinRoundsHalfAwayFromZero) {
    EXPECT_EQ(TimeUtil::TimeFormatToMin(900), "15");
    EXPECT_EQ(TimeUtil::TimeFormatToMin(90), "2");
    // 150 seconds are 2.5 minutes. Rounding half to even would give 2, so this case tells the two
    // rules apart.
    EXPECT_EQ(TimeUtil::TimeFormatToMin(150), "3");
    EXPECT_EQ(TimeUtil::TimeFormatToMin(29), "0");
}

TEST(TimeUtilTest, TimeStampIsReadInLocalTime) {
    Game game;
    auto& clock = game.Engine().GetClock();

    clock.SetUtcOffset(8 * 3600);
    const auto d = TimeUtil::LongTimeStampToDateTime(1700000000123);  // 2023-11-14 22:13:20.123 UTC
    EXPECT_EQ(d, (LocalDateTime{2023, 11, 15, 6, 13, 20, 123}));
    EXPECT_EQ(d.ShortDate(), "2023-11-15");

    clock.SetUtcOffset(-5 * 3600);
    // Instant 0 is midnight UTC on 1 January 1970, and five hours earlier falls in the previous
    // year.
    EXPECT_EQ(TimeUtil::LongTimeStampToDateTime(0), (LocalDateTime{1969, 12, 31, 19, 0, 0, 0}));
}

TEST(TimeUtilTest, ServerTimeStartsUnknownAndShortDateReadsBack) {
    Game game;
    EXPECT_LT(TimeUtil::ServerTime().year, 2020);

    const LocalDateTime t{2024, 3, 9, 23, 59, 59, 0};
    const auto back = LocalDateTime::ParseShortDate(t.ShortDate());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->IsSameDay(t));
    EXPECT_FALSE(back->IsSameDay(LocalDateTime{2024, 3, 10}));
    // The short date carries no time of day, so reading it back gives midnight, which is before
    // 23:59:59.
    EXPECT_LT(*back, t);

    // A day the month does not have is refused, not rolled over into March.
    EXPECT_EQ(LocalDateTime::ParseShortDate("2024-2-30"), std::nullopt);
    EXPECT_EQ(LocalDateTime::ParseShortDate("2024-02"), std::nullopt);
    EXPECT_EQ(LocalDateTime::ParseShortDate(""), std::nullopt);
    EXPECT_TRUE(LocalDateTime::ParseShortDate("2024-2-29"));
}

TEST(TimeUtilTest, TimeStampUsesTheOffsetOfItsOwnInstant) {
    // A winter "now" must not shift a summer instant by the winter offset.
    const char* old = std::getenv("TZ");
    // The text is copied because setenv may invalidate the pointer getenv returned. From here on
    // old only tells whether TZ was set at all.
    const std::string saved = old ? old : "";
    setenv("TZ", "Europe/Berlin", 1);
    // tzset makes the C library read the changed TZ.
    tzset();
    {
        Game game;
        auto& clock = game.Engine().GetClock();
        clock.SetNow(std::chrono::system_clock::time_point{std::chrono::seconds{1704067200}});  // 2024-01-01
        // 2024-07-01 10:00:00 UTC is 12:00 summer time in Berlin.
        EXPECT_EQ(TimeUtil::LongTimeStampToDateTime(1719828000000), (LocalDateTime{2024, 7, 1, 12, 0, 0, 0}));
        // Both instants are 10:00 UTC. Berlin is two hours ahead in July and one hour ahead in
        // January, which gives 12:00 and 11:00 under the same clock.
        EXPECT_EQ(TimeUtil::LongTimeStampToDateTime(1704103200000), (LocalDateTime{2024, 1, 1, 11, 0, 0, 0}));
    }
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
