// The automatic player's choice and the balance report's figures, on small hand-made inputs.
#include <gtest/gtest.h>

#include "autoplay/BalanceReport.h"
#include "autoplay/Candidates.h"

namespace AutoPlay {
namespace {

using Actions::Check;
using Actions::Refusal;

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
        float money = 0, income = 0;
    };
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

TEST(BalanceReport, JsonCarriesTheFiguresAndThePageDrawsItsPlots) {
    BalanceLog log;
    log.purchases = {{1.5, "item", "LevelUpItem building=2 index=0 room=0 item=3", 40},
                     {90, "room", "BuildRoom building=2 index=0 room=1", 500}};
    log.refusals = {{"too little money", 3}, {"top level", 1}};
    log.deadEndDays = {4};
    log.samples = {{0, 10, 40, 36, 0, 8}, {1, 60, 40, 38, 4, 8}, {2, 20, 40, 90, 8, 8}};
    log.hours = 2;

    const auto j = ReportJson(log);
    EXPECT_EQ(j["purchases"], 2);
    EXPECT_DOUBLE_EQ(j["first_purchase_minute"].get<double>(), 1.5);
    EXPECT_TRUE(j["campus_unlock_hour"].is_null());
    EXPECT_EQ(j["dead_end_days"], 1);
    EXPECT_EQ(j["refusals"]["too little money"], 3);
    EXPECT_DOUBLE_EQ(j["longest_wait_minutes"].get<double>(), 88.5);
    EXPECT_EQ(j["purchases_by_kind"]["room"], 1);
    EXPECT_EQ(j["series"].size(), 3u);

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
    const auto close = page.find('"', points + 8);
    EXPECT_GE(std::count(page.begin() + points, page.begin() + close, ','), 3);
}

}  // namespace
}  // namespace AutoPlay
