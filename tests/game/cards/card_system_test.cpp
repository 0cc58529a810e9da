// The card rules: levels and shards, the effect queries, the free box countdown, the daily refresh and
// the draw of a box.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>

#include "cards/CardSystem.h"
#include "config/GameConfigManager.h"
#include "foundation/TimeUtil.h"
#include "game/world/WorldFixture.h"
#include "net/NetworkManager.h"
#include "support/LogCapture.h"

namespace {

using Ondo::Data::CardBoxConfig;
using Ondo::Data::CardConfig;
using Ondo::Data::CardData;
using Cost = CardSystem::CardCostType;
using Income = CardSystem::CardInComeType;

// Cards of every kind; cards 9 and 10 are never drawn (weight 0).
const char* kCardRows = R"([
    {"id": 1, "type": 0, "attributeBase": 0.1, "attributeAdd": 0.05, "chipFactor": 2, "probWeight": 3, "attributeType": "1", "targetData": "5,6"},
    {"id": 2, "type": 0, "attributeBase": 0.2, "chipFactor": 2, "probWeight": 1, "attributeType": "1", "targetData": "5,6"},
    {"id": 3, "type": 0, "attributeBase": 0.1, "chipFactor": 2, "probWeight": 1, "attributeType": "2", "targetData": "2,7"},
    {"id": 4, "type": 1, "attributeBase": 0.1, "chipFactor": 2, "probWeight": 1, "attributeType": "2", "targetData": "2,-1"},
    {"id": 5, "type": 1, "attributeBase": 2, "attributeAdd": 1, "chipFactor": 2, "probWeight": 1, "attributeType": "0,1", "targetData": "6"},
    {"id": 6, "type": 1, "attributeBase": 3, "chipFactor": 2, "probWeight": 1, "attributeType": "0,1", "targetData": "6"},
    {"id": 7, "type": 2, "attributeBase": 300.7, "chipFactor": 2, "probWeight": 1, "attributeType": "3", "targetData": "0"},
    {"id": 8, "type": 2, "attributeBase": 0.1, "chipFactor": 2, "probWeight": 1, "attributeType": "4", "targetData": "0"},
    {"id": 9, "type": 0, "attributeBase": 0.7, "chipFactor": 2, "probWeight": 0, "attributeType": "2", "targetData": "0"},
    {"id": 10, "type": 0, "attributeBase": 1.5, "chipFactor": 2, "probWeight": 0, "attributeType": "2", "targetData": "1"}])";
// The odds stand in the order ordinary, rare, epic. xiYouCount and shiShiCount are the least
// numbers of rare and epic cards in a draw and count within totalCount: box 3 gives 8 cards in
// all, at least 2 rare and 1 epic among them.
const char* kBoxRows = R"([
    {"id": 1, "type": 0, "totalCount": 5, "xiYouCount": 1, "time": [3], "odds": [70, 25, 5]},
    {"id": 2, "type": 1, "totalCount": 1, "xiYouCount": 1, "shiShiCount": 0, "time": [3], "odds": [1, 0, 0]},
    {"id": 3, "type": 2, "totalCount": 8, "xiYouCount": 2, "shiShiCount": 1, "time": [3], "odds": [50, 35, 15]},
    {"id": 4, "type": 3, "totalCount": 2, "time": [300, 600], "odds": [100, 0, 0]}])";

// Runs the card rules against the small tables above, so the expected numbers can be worked out
// from the rows. The helpers write straight into the live save data, which lets a test set up a
// state without playing towards it.
class Cards : public world_test::WorldTest {
protected:
    Cards() : WorldTest({{"cardConfig", kCardRows}, {"cardBoxConfig", kBoxRows}}) {}
    // Sets the level directly with no spare shards, passing by AddCardChip and its level rules,
    // and replaces any earlier record of the card.
    void Own(int id, int lv) { Data().GetData().CardSaveDic[id] = CardData{0, lv}; }
    const CardBoxConfig& Box(int id) { return *Ondo::Data::GameConfigManager::instance().CardBoxConfigDic.Get(id); }
    // Returns a reference into the save data, so assignments take effect at once. A box without a
    // record gets one on access.
    Ondo::Data::CardBoxData& Saved(int id) { return Data().GetData().CardBoxSaveDic[id]; }
};

TEST(CardLevels, ShardsRaiseLevelsByTheCurve) {
    struct Case {
        int lv, chip, add, factor, wantLv, wantChip;
    };
    // The first level costs 1 shard whatever the factor; after that a level costs level x factor.
    // So {0, 0, 6, 2} pays 1, then 2, and keeps 3, short of the 4 needed next. {1, 0, 100, 1} pays
    // 1 + 2 + ... + 13 = 91, reaching level 14 with 9 over.
    const Case cases[] = {
        {0, 0, 1, 1, 1, 0},  {0, 0, 1, 7, 1, 0},  {0, 0, 6, 2, 2, 3},
        {3, 5, 0, 2, 3, 5},  {3, 5, 1, 2, 4, 0},  {1, 0, 100, 1, 14, 9},
    };
    for (const auto& c : cases) {
        auto [lv, chip] = CardSystem::GetLvUpLvAndChip(c.lv, c.chip, c.add, c.factor);
        EXPECT_EQ(lv, c.wantLv) << c.lv << " " << c.chip << " +" << c.add << " f" << c.factor;
        EXPECT_EQ(chip, c.wantChip) << c.lv << " " << c.chip << " +" << c.add << " f" << c.factor;
    }
    EXPECT_EQ(CardSystem::GetCurLvTotalChip(0, 5), 1);
    EXPECT_EQ(CardSystem::GetCurLvTotalChip(3, 5), 15);
    CardConfig row;
    row.attributeBase = 2;
    row.attributeAdd = 0.5f;
    // Levels 0 and 1 both give the base, so a card not yet owned can show what it will be worth.
    // Growth starts at level 2: level 3 gives 2 + 2 x 0.5 = 3.
    EXPECT_FLOAT_EQ(CardSystem::GetAttributeCurLv(0, row), 2);
    EXPECT_FLOAT_EQ(CardSystem::GetAttributeCurLv(1, row), 2);
    EXPECT_FLOAT_EQ(CardSystem::GetAttributeCurLv(3, row), 3);
}

TEST_F(Cards, AFirstShardMakesACardOwnedAtLevelOne) {
    CardItemStruct first = CardSystem::AddCardChip(1, 1);
    EXPECT_FALSE(first.isHad);
    EXPECT_EQ(first.lvAdd, 1);
    EXPECT_EQ(Data().GetData().CardSaveDic.at(1), (CardData{0, 1}));
    // At level 1 with factor 2 the next level costs 2, so three shards raise the card once and
    // leave 1.
    CardItemStruct more = CardSystem::AddCardChip(1, 3);
    EXPECT_TRUE(more.isHad);
    EXPECT_EQ(more.lastChipCount, 0);
    EXPECT_EQ(more.curChipCount, 1);
    EXPECT_EQ(more.lvAdd, 1);
    // An unknown id gives back an entry with id 0 and must not leave a record in the save data.
    EXPECT_EQ(CardSystem::AddCardChip(77, 1).id, 0) << "no such card";
    EXPECT_FALSE(Data().GetData().CardSaveDic.contains(77));
}

TEST_F(Cards, EffectsCombineTheOwnedCardsOnly) {
    EXPECT_FLOAT_EQ(CardSystem::GetInCome(Income::Building, 6), 1) << "matching cards not owned";
    Own(1, 1);
    Own(2, 1);
    // Income factors multiply: each owned card that lists room 6 contributes 1 plus its value,
    // giving 1.1 x 1.2 and not 1 + 0.1 + 0.2.
    EXPECT_FLOAT_EQ(CardSystem::GetInCome(Income::Building, 6), 1.1f * 1.2f);
    Own(1, 3);  // 0.1 + 2 x 0.05
    EXPECT_FLOAT_EQ(CardSystem::GetInCome(Income::Building, 6), 1.2f * 1.2f);
    EXPECT_FLOAT_EQ(CardSystem::GetInCome(Income::Building, 7), 1);

    Own(3, 1);
    Own(4, 1);
    // Cost cards multiply too, each as 1 minus its value. Card 3 names room 7 and card 4 has -1,
    // so both apply here, while room 5 below gets only card 4.
    EXPECT_FLOAT_EQ(CardSystem::GetCost(Cost::LvUpItem, 7), 0.9f * 0.9f) << "\"2,-1\" counts for every room type";
    EXPECT_FLOAT_EQ(CardSystem::GetCost(Cost::LvUpItem, 5), 0.9f);
    EXPECT_FLOAT_EQ(CardSystem::GetCost(Cost::CreateBuilding, 0), 1);

    auto none = CardSystem::GetProperty(9);
    EXPECT_EQ(none.name, Constant::StudentPropertyName::Default);
    EXPECT_FLOAT_EQ(none.value, 0);
    auto canteen = CardSystem::GetProperty(6);
    // The property name is read from the card table and the value from the owned cards, so the
    // name is there while the value is still 0.
    EXPECT_EQ(canteen.name, Constant::StudentPropertyName::Satiety) << "named even before it is owned";
    EXPECT_FLOAT_EQ(canteen.value, 0);
    Own(5, 2);
    Own(6, 1);
    // Property values are added, not multiplied: card 5 at level 2 gives 2 + 1 = 3 and card 6 at
    // level 1 gives 3.
    EXPECT_FLOAT_EQ(CardSystem::GetProperty(6).value, 3 + 3);

    EXPECT_EQ(CardSystem::GetAddOffLineTime(), 0);
    Own(7, 1);
    // The 300.7 of card 7 loses its fraction.
    EXPECT_EQ(CardSystem::GetAddOffLineTime(), 300) << "whole seconds";
    Own(8, 1);
    EXPECT_FLOAT_EQ(CardSystem::GetStudentSpeedFactor(), 1.1f);
}

TEST_F(Cards, CostCardsNeverMakeBuildingFree) {
    Own(9, 1);
    // Card 9 leaves 0.3, which is returned as it is. Card 10 would give -0.5, so the lower bound
    // takes over.
    EXPECT_FLOAT_EQ(CardSystem::GetCost(Cost::CreateBuilding, 0), 1 - 0.7f);
    Own(10, 1);  // 1 - 1.5 would pay the player for building a room
    EXPECT_FLOAT_EQ(CardSystem::GetCost(Cost::CreateRoom, 0), Constant::Config::CARD_MIN_COST_FACTOR);
}

TEST_F(Cards, FreeBoxCountdownRunsOutThenWaitsForTheNextBox) {
    CardSystem::EnsureBoxRecords();
    // One second short of the first wait of 300, so the end of the countdown falls within the
    // frames stepped below.
    Saved(4).curTimer = 299;
    CardSystem::StartTimer();
    EXPECT_EQ(CardSystem::FreeBoxCanGet(true), "00:01");
    std::vector<std::string> published;
    // The handler writes to the local list by reference, so the subscription has to be released
    // before the test returns.
    auto sub = EventManager::Get().OnCardRedPointShow.Subscribe(
        FHandler<const std::string&>::Make(this, "t", [&](const std::string& t) { published.push_back(t); }));
    // Seventy frames run a little past the last second, so a second message or a count beyond 300
    // would be noticed.
    for (int f = 0; f < 70; ++f) {
        Step();
        CardSystem::SaveTimeSinceStart();
    }
    EXPECT_EQ(published, std::vector<std::string>{"00:00"});
    EXPECT_FALSE(CardSystem::IsTimerRunning());
    EXPECT_EQ(Saved(4).curTimer, 300) << "counting stops when the box is ready";

    // An index of 1 selects the second wait, 600 seconds. An index of 2 is past the end of the
    // list and means no more free boxes today.
    Saved(4).curTimerIndex = 1;
    Saved(4).curTimer = 0;
    EXPECT_EQ(CardSystem::FreeBoxCanGet(true), "10:00");
    Saved(4).curTimerIndex = 2;
    EXPECT_EQ(CardSystem::FreeBoxCanGet(false), "");
    sub->Release();
}

TEST(CardTime, FormatTimeShowsHoursOnlyWhenThereAreAny) {
    EXPECT_EQ(CardSystem::FormatTime(3725), "01:02:05");
    EXPECT_EQ(CardSystem::FormatTime(65), "01:05");
    EXPECT_EQ(CardSystem::FormatTime(5), "00:05");
    // 90000 seconds are a day of 86400 plus one hour, and only the hour is printed.
    EXPECT_EQ(CardSystem::FormatTime(90000), "01:00:00") << "whole days are not shown";
}

TEST_F(Cards, DailyRefreshZeroesTheCountersOnALaterDayOnly) {
    struct Case {
        const char* name;
        std::string lastDate;
        int serverYear;  // 0: the server time never came
        bool reset;
        std::string dateAfter;
    };
    // An empty last date only records today. A missing server time changes nothing, not even the
    // stored date, so the refresh can still happen once the time arrives. A date that can't be
    // read counts as an earlier day, so the counters are reset and the date is replaced.
    const Case cases[] = {
        {"first start", "", 2026, false, "2026-12-24"},
        {"same day", "2026-12-24", 2026, false, "2026-12-24"},
        {"a later day", "2026-12-23", 2026, true, "2026-12-24"},
        {"no server time", "2026-12-23", 0, false, "2026-12-23"},
        {"unreadable date", "24/12/2026?", 2026, true, "2026-12-24"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CardSystem::EnsureBoxRecords();
        // The values are curAdCount, curTimer and curTimerIndex. They are set again for each case
        // because a reset in one case would otherwise carry into the next.
        for (int id = 1; id <= 4; ++id) Saved(id) = {2, 40, 1};
        Data().GetData().lastOpenCardDate = c.lastDate;
        // Left as constructed when serverYear is 0, which is how a time that never came looks to
        // the refresh.
        LocalDateTime now;
        if (c.serverYear) {
            now.year = c.serverYear;
            now.month = 12;
            now.day = 24;
        }
        TimeUtil::ServerTime() = now;
        CardSystem::RefreshBoxGetCounts();
        for (int id = 1; id <= 4; ++id) {
            EXPECT_EQ(Saved(id).curAdCount, 2) << "watched adverts still count";
            EXPECT_EQ(Saved(id).curTimer, c.reset ? 0 : 40);
            EXPECT_EQ(Saved(id).curTimerIndex, c.reset ? 0 : 1);
        }
        EXPECT_EQ(Data().GetData().lastOpenCardDate, c.dateAfter);
    }
}

TEST_F(Cards, TheServerClockNeverGoesBackBehindTheLatestTimeSeen) {
    using namespace std::chrono;
    auto& clock = Engine().GetClock();
    // With no offset the dates below are those of the UTC times set, whatever the time zone of the
    // machine.
    clock.SetUtcOffset(0);
    clock.SetNow(sys_days{2026y / 12 / 24} + 10h);
    Managers::NetworkManager::UseDeviceClock();
    EXPECT_EQ(TimeUtil::ServerTime().ShortDate(), "2026-12-24");
    clock.SetNow(sys_days{2026y / 12 / 23} + 10h);  // the player winds the clock back
    Managers::NetworkManager::UseDeviceClock();
    EXPECT_EQ(TimeUtil::ServerTime().ShortDate(), "2026-12-24");
    EXPECT_EQ(TimeUtil::ServerTime().hour, 10);
    // A later day at an earlier hour: whole moments are compared, so 01:00 on the 25th passes
    // 10:00 on the 24th.
    clock.SetNow(sys_days{2026y / 12 / 25} + 1h);
    Managers::NetworkManager::UseDeviceClock();
    EXPECT_EQ(TimeUtil::ServerTime().ShortDate(), "2026-12-25");
}

TEST_F(Cards, DrawsHonourGuaranteesAndWeights) {
    std::map<int, int> seen;
    // 300 draws of 8 cards give 2400 cards, enough for the 3 to 1 weights of cards 1 and 2 to show
    // clearly and for a rare breach of a guarantee to turn up.
    for (int n = 0; n < 300; ++n) {
        auto cards = CardSystem::DrawCards(Box(3));
        ASSERT_EQ(cards.size(), 8u);
        int rare = 0, epic = 0;
        for (const auto& c : cards) {
            ++seen[c.id];
            rare += c.type == 1;
            epic += c.type == 2;
        }
        EXPECT_GE(rare, 2);
        EXPECT_GE(epic, 1);
    }
    // count is used because indexing the map would add the ids being checked for.
    EXPECT_EQ(seen.count(9) + seen.count(10), 0u) << "weight-0 cards are never drawn";
    EXPECT_GT(seen[1], seen[2]) << "weight 3 against weight 1";
    // A single card that must be rare: no epic is added.
    auto one = CardSystem::DrawCards(Box(2));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].type, 1);
}

TEST_F(Cards, TheRareGuaranteeTurnsTheFirstOrdinaryPlaceholder) {
    // A copy of the row, so the changed odds do not reach the shared table.
    CardBoxConfig box = Box(1);
    box.odds = {1, 0, 0};  // five ordinary placeholders
    auto cards = CardSystem::DrawCards(box);
    int rare = 0;
    for (const auto& c : cards) rare += c.type == 1;
    EXPECT_EQ(cards.size(), 5u);
    // The guarantee changes a place that is already there: there are still five cards, exactly one
    // of them rare.
    EXPECT_EQ(rare, 1);
}

TEST_F(Cards, TheFirstCardOfTheJoinedListIsShownLast) {
    for (int n = 0; n < 50; ++n) {
        std::vector<CardConfig> list(6);
        for (int i = 0; i < 6; ++i) list[i].id = i + 1;
        CardSystem::RandomSort(list);
        ASSERT_EQ(list.size(), 6u);
        // The first entry always ends up last, whatever order the others take. The set of ids
        // shows that the shuffle neither loses nor doubles a card.
        EXPECT_EQ(list.back().id, 1);
        std::set<int> ids;
        for (const auto& c : list) ids.insert(c.id);
        EXPECT_EQ(ids.size(), 6u);
    }
}

TEST(CardDraws, TheSameSeedDrawsTheSameCards) {
    // Declared outside the lambda so that the folder outlives each Game that loads from it.
    world_test::Assets assets({{"cardConfig", kCardRows}, {"cardBoxConfig", kBoxRows}});
    auto draw = [&](uint64_t seed) {
        GameOptions o;
        o.assetsRoot = assets.Root();
        o.seed = seed;
        // A new Game for each call starts the random sequence again from the seed; with a shared
        // one the second call would go on where the first stopped.
        Game game(o);
        std::vector<int> ids;
        // Five draws of box 3 give 40 ids, so two different seeds agreeing on the whole list by
        // chance is next to impossible.
        for (int n = 0; n < 5; ++n)
            for (const auto& c :
                 CardSystem::DrawCards(*Ondo::Data::GameConfigManager::instance().CardBoxConfigDic.Get(3)))
                ids.push_back(c.id);
        return ids;
    };
    EXPECT_EQ(draw(5), draw(5));
    EXPECT_NE(draw(5), draw(6));
}

}  // namespace
