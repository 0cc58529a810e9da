// Opening boxes: each way of paying, its refusals, and an opening that is paid, granted and saved in
// one step.
#include <gtest/gtest.h>

#include "ads/AdManager.h"
#include "cards/BoxActions.h"
#include "engine/host/DesktopHost.h"
#include "engine/store/KeyValueStore.h"
#include "cards/CardSystem.h"
#include "game/world/WorldFixture.h"

namespace {

using Actions::BoxPay;
using Actions::Refusal;

// Each type has exactly one card, so the type that is drawn also settles which card it is. Odds of
// [1, 0, 0] therefore give copies of card 1 unless a guarantee asks for another type.
const char* kCards = R"([
    {"id": 1, "type": 0, "name": "a", "attributeBase": 1, "chipFactor": 2, "probWeight": 1, "attributeType": "1", "targetData": "0"},
    {"id": 2, "type": 1, "name": "b", "attributeBase": 1, "chipFactor": 2, "probWeight": 1, "attributeType": "1", "targetData": "1"},
    {"id": 3, "type": 2, "name": "c", "attributeBase": 1, "chipFactor": 2, "probWeight": 1, "attributeType": "1", "targetData": "2"}])";
// Box 1: 3 cards for 10 diamonds or 2 adverts, one advert opening a day. Box 4: free after 5 s, twice.
const char* kBoxes = R"([
    {"id": 1, "type": 0, "costCount": 10, "costAdCount": 2, "totalCount": 3, "time": [1], "odds": [1, 0, 0]},
    {"id": 2, "type": 1, "costCount": 20, "costAdCount": 2, "totalCount": 1, "xiYouCount": 1, "time": [1], "odds": [1, 0, 0]},
    {"id": 3, "type": 2, "costCount": 30, "costAdCount": 2, "totalCount": 1, "shiShiCount": 1, "time": [1], "odds": [1, 0, 0]},
    {"id": 4, "type": 3, "totalCount": 1, "time": [5, 10], "odds": [1, 0, 0]}])";

class BoxActions : public world_test::WorldTest {
protected:
    BoxActions() : WorldTest({{"cardConfig", kCards}, {"cardBoxConfig", kBoxes}}) {}
    void SetUp() override {
        StartCampus();
        // 25 diamonds pay for box 1 once and leave 15, too few for box 2 at 20, and they never
        // reach the 30 of box 3.
        Data().GetData().diamond = 25;
    }
    // Game seconds with the countdown counted as the clock counts it, once per frame.
    void Seconds(int n) {
        // One frame more than n times 60, so 5 seconds take 301 frames. Rounding in the summed
        // frame times then can't leave the countdown just short of its last second.
        for (int f = 0; f < n * 60 + 1; ++f) {
            Step();
            CardSystem::SaveTimeSinceStart();
        }
    }
    // The document the store holds.
    Ondo::Data::SaveData Stored() {
        // Reads and parses the saved text afresh, so a change made only to the live data does not
        // show up in the result.
        auto text = Engine().GetStore().Load(Ondo::Data::GameDataManager::kSaveKey);
        return *Ondo::Data::ParseSaveData(text.value_or(""));
    }
};

TEST_F(BoxActions, ADiamondOpeningIsPaidGrantedAndSavedTogether) {
    ASSERT_TRUE(Actions::OpenBox(1, BoxPay::Diamonds).Ok());
    EXPECT_EQ(Data().GetDiamond(), 15);
    // The opening keeps two views of one draw: cards has an entry for each card drawn, while
    // summary joins the copies of a card into one entry.
    const auto& opening = Actions::LastBoxOpening();
    ASSERT_EQ(opening.cards.size(), 3u);
    ASSERT_EQ(opening.summary.size(), 1u) << "three copies of the only ordinary card";
    EXPECT_EQ(opening.summary[0].chipAddCount, 3);
    // Three shards from level 0 with chipFactor 2: 1 for level 1, 2 for level 2.
    EXPECT_EQ(opening.summary[0].lvAdd, 2);
    const auto stored = Stored();
    EXPECT_EQ(stored.diamond, 15);
    // CardData holds the spare shards first and the level second. The three shards were used up as
    // 1 + 2, hence 0 spare at level 2.
    EXPECT_EQ(stored.CardSaveDic.at(1), (Ondo::Data::CardData{0, 2}));

    EXPECT_EQ(Actions::OpenBox(2, BoxPay::Diamonds).refusal, Refusal::TooLittleDiamonds);
    EXPECT_EQ(Data().GetDiamond(), 15);
}

TEST_F(BoxActions, RefusalsLeaveTheBoxesAlone) {
    struct Case {
        int box;
        BoxPay pay;
        Refusal refusal;
    };
    // Box 9 does not exist. Box 4 has no diamond or advert cost, so only Free suits it, and Free
    // suits no priced box. Box 3 costs 30 against 25 held. Box 1 has no adverts counted yet, and
    // box 4 has waited none of its 5 seconds.
    const Case cases[] = {
        {9, BoxPay::Diamonds, Refusal::UnknownId},    {4, BoxPay::Diamonds, Refusal::UnknownId},
        {4, BoxPay::Advert, Refusal::UnknownId},      {1, BoxPay::Free, Refusal::UnknownId},
        {3, BoxPay::Diamonds, Refusal::TooLittleDiamonds}, {1, BoxPay::Advert, Refusal::NotReady},
        {4, BoxPay::Free, Refusal::NotReady},
    };
    Data().GetData().diamond = 25;
    for (const auto& c : cases) {
        // A full copy is taken for each case, so a refusal that changes something is reported
        // under its own box and not under a later one.
        const auto before = Data().GetData();
        EXPECT_EQ(Actions::OpenBox(c.box, c.pay).refusal, c.refusal) << "box " << c.box;
        EXPECT_EQ(Data().GetData().diamond, before.diamond);
        EXPECT_EQ(Data().GetData().CardSaveDic, before.CardSaveDic);
    }
}

TEST_F(BoxActions, AdvertsCountTowardOneOpeningADay) {
    EXPECT_TRUE(Actions::CountBoxAdvert(1).Ok());
    EXPECT_EQ(Actions::CheckOpenBox(1, BoxPay::Advert).refusal, Refusal::NotReady);
    // For an advert opening, price carries the adverts still missing: costAdCount 2 less the 1
    // counted.
    EXPECT_FLOAT_EQ(Actions::CheckOpenBox(1, BoxPay::Advert).price, 1) << "one advert still to watch";
    // The desktop host readies an advert on request and plays it to its end (a few seconds).
    Managers::AdManager::GetInstance()->LoadRewardAd();
    // Loading is only a request; this frame lets the host make the advert ready before it is
    // watched.
    Step();
    ASSERT_TRUE(Actions::WatchBoxAdvert(1).Ok());
    // Starting an advert adds nothing. The count goes from 1 to 2 only once the advert has played
    // out.
    EXPECT_EQ(Data().GetData().CardBoxSaveDic[1].curAdCount, 1);
    // Half a second beyond the host's countdown, so the advert has surely ended when the count is
    // read.
    Step(static_cast<int>((engine::host::DesktopHost::kCountdownSeconds + 0.5f) * 60));
    EXPECT_EQ(Data().GetData().CardBoxSaveDic[1].curAdCount, 2);
    ASSERT_TRUE(Actions::OpenBox(1, BoxPay::Advert).Ok());
    const auto& box = Data().GetData().CardBoxSaveDic[1];
    // The opening spends the counted adverts and moves curTimerIndex on by one. Box 1 has a single
    // entry in its time list, so index 1 is past the end and further adverts and openings meet
    // DailyLimit.
    EXPECT_EQ(box.curAdCount, 0);
    EXPECT_EQ(box.curTimerIndex, 1);
    EXPECT_EQ(Stored().CardBoxSaveDic.at(1).curTimerIndex, 1);
    EXPECT_EQ(Actions::CountBoxAdvert(1).refusal, Refusal::DailyLimit);
    EXPECT_EQ(Actions::CheckOpenBox(1, BoxPay::Advert).refusal, Refusal::DailyLimit);
}

TEST_F(BoxActions, TheFreeBoxWaitsItsTimeThenRunsOutForTheDay) {
    CardSystem::StartTimer();
    EXPECT_EQ(Actions::CheckOpenBox(4, BoxPay::Free).refusal, Refusal::NotReady);
    Seconds(5);
    ASSERT_TRUE(Actions::OpenBox(4, BoxPay::Free).Ok());
    // The first opening moves on to the second entry of the time list, so the full 10 seconds are
    // shown as the next wait.
    EXPECT_EQ(CardSystem::BoxFreeTime(), "00:10");
    Seconds(10);
    ASSERT_TRUE(Actions::OpenBox(4, BoxPay::Free).Ok());
    EXPECT_EQ(Actions::CheckOpenBox(4, BoxPay::Free).refusal, Refusal::DailyLimit);
    // Both entries are used: there is no wait left to show, so the text is empty and the timer
    // stops instead of counting for nothing.
    EXPECT_EQ(CardSystem::BoxFreeTime(), "");
    EXPECT_FALSE(CardSystem::IsTimerRunning());
}

}  // namespace
