// The automatic player's choice and the balance report's figures, on small hand-made inputs.
#include <gtest/gtest.h>

#include "autoplay/BalanceReport.h"
#include "autoplay/Candidates.h"
#include "autoplay/PlayPlan.h"

namespace AutoPlay {
namespace {

using Actions::Check;
using Actions::Refusal;

// Checks the automatic player's decisions and its report on plain values, without a running game.
// Both choosers return an index into the options, or -1 to buy nothing now; ChooseForMissions can
// also return no value, which leaves the decision to ChooseGreedy. An option's check says whether
// it may be bought and at what price, while gain and outlay rank it. The plan parser and the
// report functions are tested separately, the latter on a log filled in by hand.
Candidate Option(const char* key, Check check, float gain, float outlay) {
    Candidate c;
    c.kind = "item";
    c.key = key;
    c.check = check;
    c.gain = gain;
    c.outlay = outlay;
    return c;
}

TEST(AutoPlayChoice, PicksTheBestIncomePerMoneyAmongTheAllowed) {
    struct Case {
        const char* name;
        std::vector<Candidate> options;
        int expected;
        // Rows that leave these out have no money and no income, so saving up plays no part in
        // them.
        float money = 0, income = 0;
    };
    // Options rank by gain over outlay: 1/10, 20/100 and 50/1000 give 0.1, 0.2 and 0.05, so index
    // 1 wins. In the outlay row the room would win on its check price, 10/10, but 10/1000 loses to
    // 5/100. Saving compares the check price with money plus an hour's income: 1000 + 300 covers
    // 1250, so the lamp is left and the answer is -1, while 100 + 300 does not, so the lamp is
    // bought.
    const std::vector<Case> cases = {
        {"best ratio, not the cheapest nor the biggest gain",
         {Option("cheap", Check::Allow(10), 1, 10), Option("best", Check::Allow(100), 20, 100),
          Option("big", Check::Allow(1000), 50, 1000)},
         1},
        {"a refused check is passed over however good",
         {Option("refused", Check::Refuse(Refusal::TooLittleMoney, 10), 100, 10), Option("ok", Check::Allow(50), 1, 50)},
         1},
        {"nothing affordable", {Option("a", Check::Refuse(Refusal::TooLittleMoney, 10), 5, 10),
                                Option("b", Check::Refuse(Refusal::NotNext, 10), 5, 10)},
         -1},
        {"no income gained (wages above what a hire serves)", {Option("hire", Check::Allow(10), -2, 10)}, -1},
        {"the outlay counts the purchases that must follow, not only the check price",
         {Option("room", Check::Allow(10), 10, 1000), Option("item", Check::Allow(100), 5, 100)},
         1},
        {"equals: the first in save order", {Option("a", Check::Allow(10), 1, 10), Option("b", Check::Allow(10), 1, 10)}, 0},
        {"empty list", {}, -1},
        {"saves for a better purchase an hour's income away",
         {Option("bedroom", Check::Refuse(Refusal::TooLittleMoney, 1250), 160, 1600), Option("lamp", Check::Allow(40), 1, 40)},
         -1, 1000, 300},
        {"takes what it can when the better one is further away",
         {Option("bedroom", Check::Refuse(Refusal::TooLittleMoney, 1250), 160, 1600), Option("lamp", Check::Allow(40), 1, 40)},
         1, 100, 300},
        {"saving is only for what money alone holds back",
         {Option("next room", Check::Refuse(Refusal::NotNext, 100), 160, 100), Option("lamp", Check::Allow(40), 1, 40)},
         1, 90, 300},
    };
    for (const auto& c : cases) EXPECT_EQ(ChooseGreedy(c.options, c.money, c.income), c.expected) << c.name;
}

// Builds on Option with a gain of 1 and the check price as outlay, so mission rows differ mainly
// in kind, place and check. The building is 2 throughout, and an item of -1 marks a candidate that
// is a whole room.
Candidate Target(const char* kind, int room, int item, Check check) {
    Candidate c = Option(kind, check, 1, check.price);
    c.kind = kind;
    c.building = 2, c.room = room, c.item = item;
    return c;
}

TEST(AutoPlayChoice, FollowsTheMissionPanelElseLeavesItToGreedy) {
    // The -1 in the second place still matches candidates in building 2, so it accepts any
    // building. Kind, room and item must agree: item 4 in room 3 is not this target.
    const MissionTarget lamp{"item", -1, 1, 4};
    const MissionTarget bedroom{"room", -1, 2};
    struct Case {
        const char* name;
        std::vector<Candidate> options;
        std::vector<MissionTarget> targets;
        // Three outcomes: an index to buy, -1 to hold the money for the mission, or no value to
        // let the greedy choice play.
        std::optional<int> expected;
        float money = 0, income = 0;
    };
    // With 300 in hand and 250 an hour, a mission item at 500 is within reach, so even the
    // affordable option beside it is left alone; at 5000 it is not. The top-level item costs only
    // 50, but no amount of money lifts that refusal, so it is not saved for.
    const std::vector<Case> cases = {
        {"the mission's item, though another pays better",
         {Option("better", Check::Allow(10), 100, 10), Target("item", 1, 4, Check::Allow(50))}, {lamp}, 1},
        {"the same item in another room is not the mission's",
         {Target("item", 3, 4, Check::Allow(50))}, {lamp}, std::nullopt},
        {"saves for the mission within an hour's income",
         {Option("other", Check::Allow(10), 100, 10), Target("item", 1, 4, Check::Refuse(Refusal::TooLittleMoney, 500))},
         {lamp}, -1, 300, 250},
        {"too far off: greedy plays",
         {Target("item", 1, 4, Check::Refuse(Refusal::TooLittleMoney, 5000))}, {lamp}, std::nullopt, 300, 250},
        {"a refusal money cannot lift: greedy plays",
         {Target("item", 1, 4, Check::Refuse(Refusal::TopLevel, 50))}, {lamp}, std::nullopt, 300, 250},
        {"the first mission that can be worked on, in panel order",
         {Target("item", 1, 4, Check::Refuse(Refusal::NotBuilt)), Target("room", 2, -1, Check::Allow(100))},
         {lamp, bedroom}, 1},
        {"no missions", {Option("a", Check::Allow(10), 1, 10)}, {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseForMissions(c.options, c.targets, c.money, c.income), c.expected) << c.name;
}

TEST(PlayPlan, ReadsDurationsOnAndOffAndRefusesTheRest) {
    const auto plan = ParsePlayPlan("2h on, 10h off");
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->phases.size(), 2u);
    EXPECT_TRUE(plan->phases[0].on);
    EXPECT_DOUBLE_EQ(plan->phases[0].seconds, 7200);
    EXPECT_FALSE(plan->phases[1].on);
    EXPECT_DOUBLE_EQ(plan->phases[1].seconds, 36000);
    // Units add up and fractions count: 1h30m is 3600 + 1800 = 5400 s, and 0.5h is 1800 s. Spaces
    // around the commas do not matter.
    const auto mixed = ParsePlayPlan(" 1h30m on ,45s off, 0.5h on");
    ASSERT_TRUE(mixed);
    EXPECT_DOUBLE_EQ(mixed->phases[0].seconds, 5400);
    EXPECT_DOUBLE_EQ(mixed->phases[1].seconds, 45);
    EXPECT_DOUBLE_EQ(mixed->phases[2].seconds, 1800);
    // Most entries break the syntax, but the last two are well formed: one has no phase that is
    // on, the other has one of zero length. Each refusal must also fill in the reason.
    for (const char* bad : {"", "2h", "on", "2 on", "2h maybe", "2x on", "h on", "2h on,", "10h off", "0h on, 1h off"}) {
        std::string why;
        EXPECT_FALSE(ParsePlayPlan(bad, &why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
}

TEST(BalanceReport, JsonCarriesTheFiguresAndThePageDrawsItsPlots) {
    BalanceLog log;
    // The first value is the minute of purchase. Both buildings carry the same final 3, which is
    // the key looked up below, so only the earlier one, at minute 100, may count.
    log.purchases = {{1.5, "item", "LevelUpItem building=2 index=0 room=0 item=3", 40},
                     {90, "room", "BuildRoom building=2 index=0 room=1", 500},
                     {100, "building", "BuildBuilding building=3 index=0", 900, 3},
                     {110, "building", "BuildBuilding building=3 index=1", 900, 3}};
    log.missionMinutes = {5, 50};
    log.topLevelMinute = {{7, 80.0}};
    log.refusals = {{"too little money", 3}, {"top level", 1}};
    log.deadEndDays = {4};
    log.samples = {{0, 10, 40, 36, 0, 8}, {1, 60, 40, 38, 4, 8}, {2, 20, 40, 90, 8, 8}};
    log.samples[2].moneyIdle = true;
    log.samples[2].stars = 0.5f;
    log.hours = 2;

    const auto j = ReportJson(log);
    EXPECT_EQ(j["purchases"], 4);
    EXPECT_EQ(j["missions_claimed"], 2);
    EXPECT_EQ(j["money_idle_hours"], 1);
    EXPECT_FLOAT_EQ(j["stars"].get<float>(), 0.5f);
    EXPECT_DOUBLE_EQ(j["first_building_minute"]["3"].get<double>(), 100) << "the first of its kind, not the second";
    EXPECT_DOUBLE_EQ(j["top_level_minute"]["7"].get<double>(), 80);
    EXPECT_DOUBLE_EQ(j["first_purchase_minute"].get<double>(), 1.5);
    EXPECT_TRUE(j["campus_unlock_hour"].is_null());
    EXPECT_EQ(j["dead_end_days"], 1);
    EXPECT_EQ(j["refusals"]["too little money"], 3);
    // The gaps between purchases are 88.5, 10 and 10 minutes; the longest is 90 - 1.5.
    EXPECT_DOUBLE_EQ(j["longest_wait_minutes"].get<double>(), 88.5);
    // Set only after j was made, so the earlier report shows null for a campus not yet unlocked
    // and a fresh one shows the hour.
    log.campusUnlockHour = 30;
    EXPECT_DOUBLE_EQ(ReportJson(log)["campus_unlock_hour"].get<double>(), 30);
    EXPECT_EQ(j["purchases_by_kind"]["room"], 1);
    EXPECT_EQ(j["series"].size(), 3u);

    // An empty log gives null, not 0, which would read as a purchase in the first minute.
    EXPECT_TRUE(ReportJson(BalanceLog{})["first_purchase_minute"].is_null());

    const std::string page = ReportHtml(log, "run <1>");
    EXPECT_NE(page.find("run &lt;1&gt;"), std::string::npos) << "titles are escaped";
    // Self-contained: nothing to fetch, nothing to run.
    for (const char* outside : {"src=", "href=", "<script", "<link"})
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    // A plot with points: the money line passes through three samples.
    const auto line = page.find("<polyline");
    ASSERT_NE(line, std::string::npos);
    const auto points = page.find("points=\"", line);
    // The offset of 8 skips the text points=" itself, so the search finds the closing quote and
    // not the opening one. Each point has one comma between x and y, so three commas stand for
    // three samples.
    const auto close = page.find('"', points + 8);
    EXPECT_GE(std::count(page.begin() + points, page.begin() + close, ','), 3);
}

}  // namespace
}  // namespace AutoPlay
