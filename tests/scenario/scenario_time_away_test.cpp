// Time away played the way the play plan plays it: the game closed with its quit-time save, the wall
// clock moved, the game opened again on the same store, the automatic player answering the popups.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "autoplay/AutoPlayer.h"
#include "scenario/ScenarioFixture.h"
#include "startup/Quit.h"
#include "support/TempDir.h"
#include "time/OfflineIncome.h"

namespace scenario {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

const Clock::time_point kStart = std::chrono::sys_days{std::chrono::year{2026} / 1 / 5} + 8h;

// One session: open the game at `now`, play `hours` with the wall clock running, quit. Answers the
// clock time at the quit.
Clock::time_point Session(const std::string& db, Clock::time_point now, double hours, AutoPlay::AutoPlayer& player,
                          double& played, bool build = false) {
    ScenarioGame g(db, 5);
    auto& clock = g.Engine().GetClock();
    clock.SetUtcOffset(0);
    clock.SetNow(now);
    if (build) g.BuildCampus();
    EXPECT_TRUE(g.Load());
    const double start = g.Engine().GetTime().time;
    const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kDt));
    g.RunHours(hours, [&] {
        clock.Advance(step);
        player.Advance(played + (g.Engine().GetTime().time - start) / kSecondsPerHour);
    });
    played += (g.Engine().GetTime().time - start) / kSecondsPerHour;
    EXPECT_TRUE(player.PopupsLeftOpen().empty()) << "a popup stayed open at the quit";
    QuitGame();
    return clock.Now();
}

TEST(ScenarioTimeAway, ATenHourAbsencePaysOfflineProfitOnceCapped) {
    TempDir dir;
    const std::string db = (dir.Path() / "campus.db").string();
    AutoPlay::AutoPlayer player(AutoPlay::Policy::Idle, AutoPlay::Ads::Never);
    double played = 0;
    auto now = Session(db, kStart, 0.5, player, played, true);
    ASSERT_TRUE(player.Log().offline.empty()) << "nothing is paid on the first start";

    now = Session(db, now + 10h, 1, player, played);
    ASSERT_EQ(player.Log().offline.size(), 1u) << "the popup was answered once";
    const auto paid = player.Log().offline.front();
    EXPECT_GE(paid.awaySeconds, 10 * 3600);
    EXPECT_LT(paid.awaySeconds, 10 * 3600 + 120) << "the play before the quit is not time away";
    EXPECT_TRUE(paid.capped);
    EXPECT_GE(paid.paidSeconds, Constant::Config::MAX_OFFLINETIME);
    EXPECT_LT(paid.paidSeconds, paid.awaySeconds);
    EXPECT_GT(paid.amount, 0.f);

    // Straight back in: the absence was paid, and a minute away pays nothing.
    Session(db, now + 1min, 0.5, player, played);
    EXPECT_EQ(player.Log().offline.size(), 1u);
}

}  // namespace
}  // namespace scenario
