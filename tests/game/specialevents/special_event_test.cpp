// Special events on the real campus: which entries may start, the awards a run rolls, the outcomes
// and their single application, the time-out, and the result dialog's award line.
#include <gtest/gtest.h>

#include <memory>

#include "ads/AdManager.h"
#include "engine/host/DesktopHost.h"
#include "engine/store/Settings.h"
#include "cards/CardSystem.h"
#include "scenario/ScenarioFixture.h"
#include "specialevents/Dialog.h"
#include "specialevents/SpecialEventActions.h"
#include "specialevents/SpecialEventManager.h"
#include "ui/PopUpManager.h"
#include "ui/UIConst.h"
#include "presentation/EffectManager.h"
#include "world/Building.h"

namespace {

using Constant::SpecialAwardType;
using Managers::Data::SEStep;
using Managers::Data::SpecialEventRunState;
using scenario::ScenarioGame;

// Builds a dialog row around its award strings, each written as type, value and text. The types
// used below include 1 for money, 3 for diamonds and 4 for the money buff, and "0|0|" stands for
// an outcome that gives nothing.
Ondo::Data::SpecialDialogConfig Row(std::vector<std::string> awards) {
    Ondo::Data::SpecialDialogConfig row;
    row.title = "t";
    row.okBtnText = "ok";
    row.adBtnText = "ad";
    row.awardList = std::move(awards);
    return row;
}

class SpecialEvents : public ::testing::Test {
protected:
    // Long enough for the simulated advert to play and answer.
    static constexpr int kAdvertFrames = 60 * 7;
    // Noon keeps the canteens open, and the reset stops an event left in the manager from leaking
    // into the test. The advert is loaded here because the tests that answer with one need it
    // ready.
    void SetUp() override {
        game.BuildCampus();
        ASSERT_TRUE(game.Load());
        TimeManager::GetInstance()->SetHour(12);
        se().ResetSEManager();
        // An advert ready to show.
        ASSERT_TRUE(game.LoadAdvert());
    }
    SpecialEventManager& se() { return SpecialEventManager::instance(); }
    GameManager& world() { return *GameManager::GetInstance(); }
    // The hourly earnings that money awards are a share of, read from the running game so that
    // expected amounts follow the campus.
    float Earn() { return TimeManager::GetInstance()->GetSumEarn(); }

    // An entry bound to a kind of building rather than to one instance. Its failure gives nothing
    // unless a test passes its own awards.
    std::shared_ptr<SpecialGood> Good(Constant::BuildingID id, std::vector<std::string> success,
                                      std::vector<std::string> fail = {"0|0|"}) {
        auto g = std::make_shared<SpecialGood>();
        g->id = 99;
        g->type = Constant::SpecialEventType::Good;
        g->buildingId = id;
        g->normal = Row({"0|0|go"});
        g->success = Row(std::move(success));
        g->fail = Row(std::move(fail));
        return g;
    }
    // Unlike a good entry, a bad one is tied to a single building, here the first dormitory, and
    // needs roleCount students. One is the smallest demand, so tests raise it when they want the
    // entry refused.
    std::shared_ptr<SpecialBad> Bad(std::vector<std::string> success, std::vector<std::string> fail) {
        auto b = std::make_shared<SpecialBad>();
        b->id = 98;
        b->type = Constant::SpecialEventType::Bad;
        b->roleCount = 1;
        b->building = world().GetBuildings(Constant::BuildingID::Dormitory).front();
        b->normal = Row({"0|0|go"});
        b->success = Row(std::move(success));
        b->fail = Row(std::move(fail));
        return b;
    }
    // The event of the catalogue entry, with its result dialog up.
    void Await(std::shared_ptr<SpecialBase> entry, bool success) {
        // Setting the entry directly skips the choice and the start conditions, so outcomes can be
        // tested whatever the campus allows. NextStep then takes the success or the failure row
        // and leaves the manager waiting for an answer, which GetResult gives.
        se()._curSpecial = std::move(entry);
        se().resetSE();
        se().NextStep(success);
        ASSERT_EQ(se().State, SpecialEventRunState::Wait);
    }
    engine::ui::Popup* DialogPopup() { return PopUpManager::GetInstance()->GETPopUI(UIConst::Popup_Dialog); }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) game.Engine().Step(scenario::kDt);
    }

    ScenarioGame game;
};

// Each case after the first breaks a single condition, so a refusal can come only from that one.
// The change is made to all canteens, since otherwise another instance could still satisfy the
// condition.
TEST_F(SpecialEvents, GoodEntriesNeedOpenStaffedUnbuffedBuildings) {
    auto canteens = world().GetBuildings(Constant::BuildingID::Canteen);
    ASSERT_FALSE(canteens.empty());
    struct Case {
        const char* name;
        int hour;
        bool clearWorkers;
        bool buffAll;
        bool want;
    } cases[] = {
        {"open at noon, staffed", 12, false, false, true},
        {"closed at three", 3, false, false, false},
        {"no worker", 12, true, false, false},
        {"every instance buffed", 12, false, true, false},
    };
    for (const auto& c : cases) {
        TimeManager::GetInstance()->SetHour(c.hour);
        // The workers are put back after each case; without that, the case that clears them would
        // also make the later ones fail for lack of staff.
        std::vector<std::vector<int>> saved;
        for (auto* b : canteens) {
            saved.push_back(b->Data()->workers);
            if (c.clearWorkers) b->Data()->workers.clear();
            b->IsBuffed = c.buffAll;
        }
        EXPECT_EQ(Good(Constant::BuildingID::Canteen, {"1|1|x"})->isCanTrigger(), c.want) << c.name;
        for (size_t i = 0; i < canteens.size(); ++i) {
            canteens[i]->Data()->workers = saved[i];
            canteens[i]->IsBuffed = false;
        }
    }
}

// The closed entry comes first and is passed over. The open one behind it starts and moves to the
// back, so the third entry, which could start as well, gets its turn before the open one comes
// round again.
TEST_F(SpecialEvents, StartedEntryMovesToTheEndAndNothingStartableLeavesPrePare) {
    auto open = Good(Constant::BuildingID::Canteen, {"1|1|x"});
    auto closed = Good(Constant::BuildingID::Canteen, {"1|1|x"});
    closed->buildingId = Constant::BuildingID::Office3;  // not on this campus
    se()._specialGoods = {closed, open, Good(Constant::BuildingID::Canteen, {"1|1|x"})};
    se().StartGoodSE();
    EXPECT_EQ(se()._curSpecial, open);
    EXPECT_EQ(se()._specialGoods.back(), open);
    EXPECT_EQ(se().State, SpecialEventRunState::Running);

    // With only an entry that cannot start, the manager ends in PrePare instead of staying Idle,
    // and no event runs.
    se().State = SpecialEventRunState::Idle;
    se()._specialGoods = {closed};
    se().StartGoodSE();
    EXPECT_EQ(se().State, SpecialEventRunState::PrePare);
}

// A running money buff removes only the award of its own type, while one property buff removes
// both the satiety and the mood award. Plain cash is not a buff and stays in every case.
TEST_F(SpecialEvents, RunningBuffsExcludeSuccessAwards) {
    const std::vector<std::string> awards{"4|2|money", "7|10|satiety", "8|10|mood", "1|2|cash"};
    struct Case {
        const char* name;
        std::vector<SpecialAwardType> running;
        std::vector<std::string> want;
    } cases[] = {
        {"nothing running", {}, awards},
        {"a money buff", {SpecialAwardType::MoneyBuff}, {"7|10|satiety", "8|10|mood", "1|2|cash"}},
        {"any property buff excludes all of them", {SpecialAwardType::HealthBuff}, {"4|2|money", "1|2|cash"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Good(Constant::BuildingID::Canteen, awards)->SuccessCandidates(c.running), c.want) << c.name;

    // An entry whose every success award is excluded does not start.
    se()._goodBuffTyps = {SpecialAwardType::MoneyBuff, SpecialAwardType::CleanBuff};
    se()._specialGoods = {Good(Constant::BuildingID::Canteen, {"4|2|a", "6|1|b"})};
    se().StartGoodSE();
    EXPECT_EQ(se().State, SpecialEventRunState::PrePare);
}

// A money award is turned into an amount while it is parsed: with hourly earnings of 200,
// "1|0.5|half" becomes 100. Other types keep their number, so 5 diamonds stay 5.
TEST_F(SpecialEvents, MoneyAwardsAreSharesOfTheHourlyEarnings) {
    const auto award = SpecialBase::parseConfig("1|0.5|half");
    EXPECT_FLOAT_EQ(award.value, 0.5f * Earn());
    EXPECT_FLOAT_EQ(SpecialBase::parseConfig("3|5|d").value, 5.f);
}

// Each row gives the change in money and diamonds after one answer. The advert doubles a gain and
// cancels a loss. A loss of 1000 times the hourly earnings against 10 in hand takes just those 10,
// so the balance ends at zero.
TEST_F(SpecialEvents, OutcomesApplyOnceAndLossesStopAtZero) {
    auto& data = game.Data();
    const float earn = Earn();
    // With no earnings the expected money changes would be zero, and a missing or doubled payment
    // could not be told from a correct one.
    ASSERT_GT(earn, 0);
    struct Case {
        const char* name;
        bool good;
        bool success;
        bool advert;
        const char* award;
        float startMoney;
        float wantMoneyDelta;
        int wantDiamondDelta;
    } cases[] = {
        {"bad success pays", false, true, false, "1|1|x", 1000, earn, 0},
        {"bad success doubled by the advert", false, true, true, "1|1|x", 1000, 2 * earn, 0},
        {"bad failure costs", false, false, false, "1|-0.5|x", 1000, -0.5f * earn, 0},
        {"bad failure with advert costs nothing", false, false, true, "1|-0.5|x", 1000, 0, 0},
        {"a loss never goes below zero", false, false, false, "1|-1000|x", 10, -10, 0},
        {"good diamonds", true, true, false, "3|10|x", 1000, 0, 10},
        {"good diamonds doubled", true, true, true, "3|10|x", 1000, 0, 20},
    };
    // Without effect templates a reward lands at once, so the money moved is the outcome's alone.
    EffectManager::GetInstance()->_ParticleDic.clear();
    for (const auto& c : cases) {
        // Spending the whole balance first makes startMoney the exact amount in hand, whatever the
        // previous case left.
        data.CostMoney(data.GetMoney());
        data.AddMoney(c.startMoney);
        const float money = data.GetMoney();
        const int diamonds = data.GetDiamond();
        // A failing case still carries a success award that pays, so taking the wrong row would
        // show up as a gain.
        std::shared_ptr<SpecialBase> entry;
        if (c.good)
            entry = c.success ? Good(Constant::BuildingID::Canteen, {c.award}) : Good(Constant::BuildingID::Canteen, {"1|1|x"}, {c.award});
        else
            entry = c.success ? Bad({c.award}, {"0|0|"}) : Bad({"1|1|x"}, {c.award});
        Await(entry, c.success);
        se().GetResult(c.advert);
        se().GetResult(c.advert);  // a second answer finds the event over
        EXPECT_NEAR(data.GetMoney() - money, c.wantMoneyDelta, 0.01f) << c.name;
        EXPECT_EQ(data.GetDiamond() - diamonds, c.wantDiamondDelta) << c.name;
        EXPECT_GE(data.GetMoney(), 0) << c.name;
        EXPECT_EQ(se().State, SpecialEventRunState::Idle) << c.name;
    }
}

// For a good buff the advert doubles the time, not the value, and the buff reaches all built
// canteens. Its type is listed once however many buildings carry it, and RemoveBuffType makes it
// available again. A failed good event answered with the advert goes back to its first step,
// whereas a bad one ends.
TEST_F(SpecialEvents, GoodBuffsAndTheFailureAdvertRestart) {
    Await(Good(Constant::BuildingID::Canteen, {"4|2|x"}), true);
    se().GetResult(true);
    for (auto* b : world().GetBuildings(Constant::BuildingID::Canteen)) {
        if (!b->IsBuilt) continue;
        EXPECT_TRUE(b->IsBuffed);
        EXPECT_EQ(b->BuffType, SpecialAwardType::MoneyBuff);
        EXPECT_EQ(b->BuffTime(), 2 * Constant::Config::SPECIAL_GOOD_BUFF_TIME);
    }
    EXPECT_EQ(se()._goodBuffTyps, std::vector<SpecialAwardType>{SpecialAwardType::MoneyBuff});
    se().RemoveBuffType(SpecialAwardType::MoneyBuff);
    EXPECT_TRUE(se()._goodBuffTyps.empty());

    Await(Good(Constant::BuildingID::Shop, {"1|1|x"}), false);
    se().GetResult(true);
    EXPECT_EQ(se().State, SpecialEventRunState::Running);
    EXPECT_EQ(se()._curStep, SEStep::Normal);
}

// Time keeps running while the card screen is open and only the ending is held back: after 75
// calls without effect, the first call with the screen closed already fails the event.
TEST_F(SpecialEvents, TimeOutWaitsForTheCardScreen) {
    se()._curSpecial = Good(Constant::BuildingID::Canteen, {"1|1|x"});
    se().resetSE();
    CardSystem::CardIsOpen() = true;
    for (int s = 0; s < 75; ++s) se().Running();
    EXPECT_EQ(se().State, SpecialEventRunState::Running);
    CardSystem::CardIsOpen() = false;
    se().Running();
    EXPECT_EQ(se().State, SpecialEventRunState::Wait);
    EXPECT_EQ(se()._curStep, SEStep::Fail);
}

// An advert answers many frames after it was asked for, and by then the player may have closed the
// dialog. The three parts cover an event already ended with OK, one still open, and an advert that
// fails.
TEST_F(SpecialEvents, AdvertAnswersCountOnlyWhileTheirDialogIsOpen) {
    auto& data = game.Data();
    // Answered with OK while the advert played: the late success only reports.
    Await(Bad({"1|1|x"}, {"0|0|"}), true);
    Step(30);  // the dialog opens
    ASSERT_TRUE(DialogPopup()->IsShowing());
    float money = data.GetMoney();
    ASSERT_TRUE(Actions::AnswerEvent(true).Ok());
    se().OkCallBack(DialogPopup());
    // Taken after OK has ended the event, so the history already holds its one record, and any
    // further record could come only from the advert.
    const size_t ended = se().History().size();
    Step(kAdvertFrames);  // the advert's answer arrives
    // Students pay for their visits meanwhile, so the outcome is read from the record, not the money.
    EXPECT_EQ(se().History().size(), ended) << "the late answer applies nothing";
    EXPECT_FALSE(se().History().back().isAd);

    // Left open: the advert pays double.
    Await(Bad({"1|1|x"}, {"0|0|"}), true);
    Step(30);
    money = data.GetMoney();
    ASSERT_TRUE(Actions::AnswerEvent(true).Ok());
    Step(kAdvertFrames);
    EXPECT_EQ(se().History().size(), ended + 1);
    EXPECT_TRUE(se().History().back().isAd);
    // Only a rise is asked for, since visiting students add an unknown amount during the same
    // frames.
    EXPECT_GT(data.GetMoney(), money);
    // A dialog that is still closing may count as showing, so it is taken as open only if its
    // panel is also in the Shown state.
    EXPECT_FALSE(DialogPopup()->IsShowing() && DialogPopup()->GetState() == engine::ui::Panel::State::Shown);

    // A failed advert keeps the dialog and the event waiting.
    game.Engine().GetSettings().SetString(engine::host::DesktopHost::kModeKey, "fail");
    Await(Bad({"1|1|x"}, {"0|0|"}), true);
    Step(30);
    ASSERT_TRUE(Actions::AnswerEvent(true).Ok());
    Step(kAdvertFrames);
    EXPECT_EQ(se().State, SpecialEventRunState::Wait);
    EXPECT_TRUE(DialogPopup()->IsShowing());
    // While the event waits for its answer, its mark must not be tappable.
    EXPECT_FALSE(Actions::CanTapEventMark().Ok());
}

// The entry is refused for one reason at a time, and each reason is taken away before the next is
// tried.
TEST_F(SpecialEvents, BadEventsNeedSpotsOffScreenStudentsAndNoOpenPopup) {
    auto bad = Bad({"1|1|x"}, {"0|0|"});
    auto* dorm = bad->building.Get();
    ASSERT_NE(dorm, nullptr);
    bad->roleCount = 1;
    // Buildings without trouble spots cannot start an event (its badge would charge a penalty).
    auto spots = dorm->GetBadSEPoints();
    ASSERT_FALSE(spots.empty());
    // The first answer also depends on the state of the campus, so it is recorded rather than
    // expected to be true. The last check asks only that the same answer returns once the student
    // count and the popup are back as they were.
    const bool canWithSpots = bad->isCanTrigger();
    bad->roleCount = 1000;
    EXPECT_FALSE(bad->isCanTrigger()) << "too few students";
    bad->roleCount = 1;
    PopUpManager::GetInstance()->OnPopUI(UIConst::Popup_Task);
    EXPECT_FALSE(bad->isCanTrigger()) << "a popup is open";
    PopUpManager::GetInstance()->GETPopUI(UIConst::Popup_Task)->Hide(true);
    EXPECT_EQ(bad->isCanTrigger(), canWithSpots);
    for (engine::Node* spot : spots) spot->SetParent(nullptr);
    dorm->Setup();
}

// An event holds on to its target students while its dialog waits, and one of them may be removed
// in that time. The award must pass over that student and still reach the other.
TEST_F(SpecialEvents, ReleasedStudentsAreSkipped) {
    game.RunHours(3);
    auto students = game.Registered();
    ASSERT_GE(students.size(), 2u);
    auto bad = Bad({"1|1|x"}, {"8|-15|mood"});
    bad->_targetRoles = {students[0], students[1]};
    Await(bad, false);
    const float mood1 = students[1]->property.Value(Constant::StudentPropertyName::Mood);
    game.Engine().Destroy(students[0]->GetNode());
    // Destroy takes effect with the frame, so one step is needed before the student is really
    // gone.
    Step(1);
    se().GetResult(false);
    // The loss stops at zero: a mood of 60 becomes 45, and a mood of 10 becomes 0 rather than -5.
    EXPECT_NEAR(students[1]->property.Value(Constant::StudentPropertyName::Mood), std::max(0.f, mood1 - 15), 0.01f);
}

TEST(DialogAwardLine, ValueAndImageMarks) {
    struct Case {
        const char* text;
        float value;
        const char* want;
    } values[] = {
        {"获得{value}", 2.f, "获得2"},
        {"获得{value}", 0.25f, "获得0.2"},
        {"获得{value}", 0.35f, "获得0.3"},
        {"{value}", 123.45f, "123.4"},
        {"心情{value}", -15.f, "心情-15"},
        {"no mark", 3.f, "no mark"},
    };
    for (const auto& c : values) EXPECT_EQ(Dialog::FillValue(c.text, c.value), c.want) << c.text;

    // The image mark is found in either case and splits the text into what stands before and after
    // it, where either side may be empty. Without a mark, or with two, there is no split.
    EXPECT_EQ(Dialog::SplitImg("获得{img}5"), std::make_pair(std::string("获得"), std::string("5")));
    EXPECT_EQ(Dialog::SplitImg("{IMG}x"), std::make_pair(std::string(""), std::string("x")));
    EXPECT_FALSE(Dialog::SplitImg("a{img}b{img}c"));
    EXPECT_FALSE(Dialog::SplitImg("plain"));
}

}  // namespace
