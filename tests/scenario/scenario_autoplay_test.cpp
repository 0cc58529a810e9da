// A fresh school played by the automatic player for a few game days, adverts watched.
#include <gtest/gtest.h>

#include <chrono>

#include "autoplay/AutoPlayer.h"
#include "scenario/ScenarioFixture.h"
#include "support/TempDir.h"

namespace scenario {
namespace {

constexpr double kDays = 2;

AutoPlay::BalanceLog Play(uint64_t seed, double days, float* lowest = nullptr) {
    ScenarioGame g(":memory:", seed);
    EXPECT_TRUE(g.Load());
    AutoPlay::AutoPlayer player(AutoPlay::Policy::Greedy, AutoPlay::Ads::Watch);
    const double start = g.Engine().GetTime().time;
    float low = g.Data().GetMoney();
    g.RunHours(days * 24, [&] {
        player.Advance((g.Engine().GetTime().time - start) / kSecondsPerHour);
        low = std::min(low, g.Data().GetMoney());
    });
    if (lowest) *lowest = low;
    return player.Log();
}

TEST(ScenarioAutoplay, GreedyWithAdvertsKeepsBuyingThroughTheActions) {
    const auto wall = std::chrono::steady_clock::now();
    float lowest = 0;
    const auto log = Play(1, kDays, &lowest);
    std::cout << "[ scenario ] " << kDays << " game days of greedy play in "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count() << " s wall, "
              << log.purchases.size() << " purchases\n";

    ASSERT_FALSE(log.purchases.empty());
    EXPECT_LT(*log.FirstPurchaseMinute(), 2.0) << "the starting money buys something at once";
    EXPECT_GE(lowest, 0.f);
    EXPECT_TRUE(log.disagreements.empty()) << "a do step refused what its check allowed: " << log.disagreements.front();
    EXPECT_TRUE(log.deadEndDays.empty()) << "day " << log.deadEndDays.front() << " had nothing to buy";
    EXPECT_GT(log.advertsWatched, 0);
    EXPECT_GT(log.boxesOpened, 0);
    // Play goes past the first room: something other than item levels gets bought.
    EXPECT_GT(log.PurchasesByKind().size(), 1u);
    // The second campus cannot be opened by this player yet: say so rather than pass quietly.
    if (!log.campusUnlockHour)
        std::cout << "[ scenario ] no campus unlock within " << kDays << " game days\n";
}

TEST(ScenarioAutoplay, TheSameSeedPlaysTheSameGame) {
    const auto a = Play(3, 0.5);
    const auto b = Play(3, 0.5);
    ASSERT_EQ(a.purchases.size(), b.purchases.size());
    for (size_t i = 0; i < a.purchases.size(); ++i) {
        EXPECT_EQ(a.purchases[i].key, b.purchases[i].key) << i;
        EXPECT_DOUBLE_EQ(a.purchases[i].minute, b.purchases[i].minute) << i;
    }
    EXPECT_EQ(a.refusals, b.refusals);
}

// A first campus at its top levels with the unlock money: the player opens the second campus through
// the campus actions, moves there, and goes on buying on it.
TEST(ScenarioAutoplay, OpensMovesToAndPlaysTheSecondCampus) {
    TempDir dir;
    const std::string db = (dir.Path() / "campus.db").string();
    {
        ScenarioGame built(db, 2);
        built.BuildCampus();
        // Every room built, every item at its top level: five stars.
        for (auto& b : built.Data().GetMapData().buildings) {
            b.isBuilt = 1;
            for (auto& r : b.rooms) {
                r.isBuilt = 1;
                for (auto& i : r.items) {
                    const auto* row =
                        Ondo::Data::GameConfigManager::instance().ItemConfig.Get(static_cast<Constant::ItemID>(i.id));
                    if (row && !row->datachangearray.empty()) i.Lv = row->datachangearray.back().level;
                }
            }
        }
        built.Data().AddMoney(250000);
        built.Data().SaveGame();
    }
    ScenarioGame g(db, 2);
    ASSERT_TRUE(g.Load());
    ASSERT_GE(g.Data().GetTotalStar(), 3.f);
    AutoPlay::AutoPlayer player(AutoPlay::Policy::Greedy, AutoPlay::Ads::Never);
    const double start = g.Engine().GetTime().time;
    g.RunHours(1, [&] { player.Advance((g.Engine().GetTime().time - start) / kSecondsPerHour); });
    const auto& log = player.Log();
    ASSERT_TRUE(log.campusUnlockHour);
    EXPECT_LT(*log.campusUnlockHour, 0.1) << "the unlock comes at the first look";
    EXPECT_EQ(Global::curMapID(), Constant::MapID::ChuShi);
    EXPECT_TRUE(log.disagreements.empty()) << log.disagreements.front();
    const auto after = std::count_if(log.purchases.begin(), log.purchases.end(), [&](const auto& p) {
        return p.kind != "campus" && p.minute > *log.campusUnlockHour * 60;
    });
    EXPECT_GT(after, 0) << "nothing bought on the second campus";
    EXPECT_TRUE(player.PopupsLeftOpen().empty());
}

}  // namespace
}  // namespace scenario
