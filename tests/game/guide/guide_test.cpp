// The guide manager's chaining, the dialogue step, the factory and the touch steps' rules, on small
// guide tables of the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/GameConfigManager.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "foundation/Game.h"
#include "guide/DialogGuide.h"
#include "engine/core/ContentError.h"
#include "guide/FollowGuide.h"
#include "guide/GuideChecks.h"
#include "guide/GuideFactroy.h"
#include "guide/GuideManager.h"
#include "guide/TouchGuide.h"
#include "guide/UITouchGuide.h"
#include "state/GameDataManager.h"
#include "support/LogCapture.h"

namespace {

using Ondo::Data::GameConfigManager;
using Ondo::Data::GameDataManager;
using Ondo::Data::GuideConfig;
using Ondo::Data::GuideStepConfig;

constexpr float kDt = 1.f / 60.f;

// The second string is there because a dialogue row needs two data strings; with one, CheckGuides
// refuses it.
GuideStepConfig Line(std::string text) { return {"Dialog", {std::move(text), "0"}}; }

// With a count of 2 the lines read 第1句 and 第2句. A count of 0 would give an empty guide, which the
// manager passes over.
GuideConfig Dialogs(int id, int count) {
    GuideConfig g{id, {}};
    for (int i = 0; i < count; ++i) g.steps.push_back(Line("第" + std::to_string(i + 1) + "句"));
    return g;
}

// Each test gets a whole game with the tutorial switched on and drives it frame by frame. The
// config and data managers are reached through their instances, so a test has to fill in its
// guides and saved id after the game exists and before the guide manager first runs.
class GuideTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameOptions o;
        o.tutorial = true;
        game = std::make_unique<Game>(o);
    }

    // A manager on these guides, started at `saved` as the loading sequence would once done.
    GuideManager* Start(std::vector<GuideConfig> guides, int saved) {
        // The guides and the saved id go in first because the manager settles whether there is a
        // tutorial on its first frame, which is the Step below.
        GameConfigManager::instance().m_guideConfig = std::move(guides);
        GameDataManager::instance().SetGuideStepId(saved);
        GuideManager* gm = GuideManager::GetInstance();
        Step();
        // When no guide carries the saved id the tutorial is already over, so there is nothing to
        // start.
        if (gm->_guideDic.count(saved)) gm->startUp();
        return gm;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) game->Engine().Step(kDt);
    }
    // Adding a half rounds to the nearest whole frame: 0.13 s is 7.8 frames and runs as 8, about
    // 0.133 s.
    void RunFor(double seconds) { Step(static_cast<int>(seconds / kDt + 0.5)); }
    int Saved() { return GameDataManager::instance().GetGuideStepId(); }
    // Shows the whole line, then moves on.
    void TapThrough(GuideManager* gm) {
        // Fits dialogue steps whose line is still being typed. On a fully typed line the first tap
        // would already move on, and the second would land on the next step.
        gm->OnTap({0, 0});
        gm->OnTap({0, 0});
    }

    std::unique_ptr<Game> game;
};

TEST_F(GuideTest, GuidesChainByConsecutiveIdsUntilAnIdNamesNone) {
    struct Case {
        const char* name;
        std::vector<GuideConfig> guides;
        int saved;
        // One entry per non-empty step, so its length is also the number of steps expected. The id
        // repeats while a guide is under way and changes once its last step is done.
        std::vector<int> idsSeen;  // the saved id before each step taken
        int end;
    };
    // In the first row 4 + 2 + 3 steps give nine entries, and the saved id ends at 4, which names
    // no guide. With ids 1, 2 and 4 the chain stops at 3 and guide 4 is never reached. An empty
    // guide 2 is skipped, so the saved id goes from 1 straight to 3 without a step being shown for
    // 2.
    const Case cases[] = {
        {"4, 2 and 3 steps", {Dialogs(1, 4), Dialogs(2, 2), Dialogs(3, 3)}, 1, {1, 1, 1, 1, 2, 2, 3, 3, 3}, 4},
        {"a gap ends the tutorial", {Dialogs(1, 2), Dialogs(2, 1), Dialogs(4, 2)}, 1, {1, 1, 2}, 3},
        {"an empty guide is passed over", {Dialogs(1, 1), GuideConfig{2, {}}, Dialogs(3, 1)}, 1, {1, 3}, 4},
        {"a saved empty guide is passed over", {GuideConfig{1, {}}, Dialogs(2, 1)}, 1, {2}, 3},
        {"started in the middle", {Dialogs(1, 4), Dialogs(2, 2), Dialogs(3, 1)}, 2, {2, 2, 3}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old game has to be gone before the next is made. Assigning a new one over it would
        // build the second while the first still lives, with both sharing the managers' instances.
        game.reset();
        SetUp();
        GuideManager* gm = Start(c.guides, c.saved);
        EXPECT_TRUE(GuideManager::IsStart());
        for (size_t i = 0; i < c.idsSeen.size(); ++i) {
            // These two are asserts since the lines below follow the step pointer, which would be
            // null had the tutorial ended early.
            ASSERT_TRUE(GuideManager::IsRunning()) << "before step " << i;
            ASSERT_NE(gm->CurrentStep(), nullptr);
            EXPECT_TRUE(gm->CurrentStep()->IsActive) << "the next step starts at once";
            EXPECT_EQ(Saved(), c.idsSeen[i]) << "step " << i;
            TapThrough(gm);
        }
        // The saved id rests one past the last guide played. A later start finds no guide there
        // and treats the tutorial as over.
        EXPECT_EQ(Saved(), c.end);
        EXPECT_FALSE(GuideManager::IsRunning());
        EXPECT_FALSE(gm->_guideCanvas->ActiveSelf()) << "the overlay goes when the tutorial ends";
        EXPECT_FALSE(GuideManager::TakesTouches());
    }
}

TEST_F(GuideTest, ASavedIdNamingNoGuideStartsWithTheTutorialOver) {
    // Two guides exist but the saved id is 7. The manager must neither fall back to guide 1 nor
    // alter the id; it merely decides, on its first frame, that the tutorial is finished.
    GameConfigManager::instance().m_guideConfig = {Dialogs(1, 2), Dialogs(2, 2)};
    GameDataManager::instance().SetGuideStepId(7);
    GuideManager* gm = GuideManager::GetInstance();
    EXPECT_FALSE(GuideManager::IsStart()) << "undecided until the manager first runs";
    Step();
    EXPECT_TRUE(GuideManager::IsStart());
    EXPECT_FALSE(GuideManager::IsRunning());
    EXPECT_FALSE(gm->_guideCanvas->ActiveSelf());
    gm->OnTap({0, 0});  // ignored: no step
    EXPECT_EQ(Saved(), 7);
}

TEST_F(GuideTest, SkippingStartsPastTheLastGuideOfTheChain) {
    // SetUp made a game with the tutorial on, so it is dropped first and replaced by one with
    // default options.
    game.reset();
    game = std::make_unique<Game>();  // tutorial off
    // From the saved id 2 the chain is 2 and 3, then breaks at 4. Skipping therefore saves 4, not
    // 6: guide 5 is beyond the gap and does not count as part of the chain.
    GameConfigManager::instance().m_guideConfig = {Dialogs(1, 2), Dialogs(2, 2), Dialogs(3, 1), Dialogs(5, 1)};
    GameDataManager::instance().SetGuideStepId(2);
    GuideManager::GetInstance();
    Step();
    EXPECT_EQ(Saved(), 4);
    EXPECT_TRUE(GuideManager::IsStart());
    EXPECT_FALSE(GuideManager::IsRunning());
}

TEST_F(GuideTest, ASaveWithStudentsAtTheFirstGuideIsAnOldSchoolAndSkipsTheTutorial) {
    // The tutorial option is on here, so the skip comes from the save alone: the id is still that
    // of the first guide, yet a student is already registered.
    GameConfigManager::instance().m_guideConfig = {Dialogs(1, 2), Dialogs(2, 2)};
    auto& data = GameDataManager::instance();
    data.SetGuideStepId(1);
    Ondo::Data::StudentData s;
    s.registerUid = 0x2101011;
    // One student in the first map is enough to mark the school as an old one.
    data.GetData().maps.front().students.push_back(s);
    GuideManager::GetInstance();
    Step();
    // One past guide 2, the same resting place as after playing the tutorial to its end.
    EXPECT_EQ(Saved(), 3);
    EXPECT_FALSE(GuideManager::IsRunning());
    EXPECT_TRUE(GuideManager::IsStart());
}

TEST_F(GuideTest, ADialogueTypesItsLineAndMovesOnByTapOrAfterTwoSeconds) {
    // 4 visible characters (the tag is not one): typed in 0.25 s.
    GuideManager* gm = Start({GuideConfig{1, {Line("校<color=#ff0000>长</color>你好"), Line("第二句")}}}, 1);
    // The pointer is kept to compare with the current step later. It must not be followed once the
    // step has moved on.
    auto* step = dynamic_cast<Guide::DialogGuide*>(gm->CurrentStep());
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(gm->Model->ActiveSelf());
    EXPECT_TRUE(gm->Dialog->ActiveSelf());
    EXPECT_FALSE(gm->Continue->ActiveSelf());
    // A character takes 0.0625 s, so the 8 frames run here, 0.133 s, lie between the second
    // character at 0.125 s and the third at 0.1875 s.
    RunFor(0.13);
    EXPECT_EQ(gm->ShownText(), "校<color=#ff0000>长</color>") << "two characters after 0.125 s, the tags kept";

    // A tap while typing shows the whole line and stays.
    gm->OnTap({0, 0});
    EXPECT_EQ(gm->ShownText(), "校<color=#ff0000>长</color>你好");
    EXPECT_TRUE(gm->Continue->ActiveSelf());
    EXPECT_EQ(gm->CurrentStep(), step);
    // The next tap moves on.
    gm->OnTap({0, 0});
    ASSERT_NE(gm->CurrentStep(), step);
    auto* second = gm->CurrentStep();

    // Untouched: typed in 3 × 0.0625 s, then two seconds, then on (here: the end of the guide).
    RunFor(0.2);
    EXPECT_TRUE(gm->Continue->ActiveSelf());
    RunFor(1.7);
    EXPECT_EQ(gm->CurrentStep(), second) << "not before two seconds";
    RunFor(0.5);
    EXPECT_FALSE(GuideManager::IsRunning());
    EXPECT_FALSE(gm->Dialog->ActiveSelf());
    EXPECT_FALSE(gm->Model->ActiveSelf());
}

TEST(GuideText, TypedPrefixKeepsTagsAndCountsCharacters) {
    // Six characters count: one before the tag, three inside and two after. They are counted as
    // characters, not bytes, since each of them takes three bytes in UTF-8.
    const std::string line = "新<color=#f6cb49>报到处</color>登记";
    EXPECT_EQ(Guide::VisibleLength(line), 6u);
    EXPECT_EQ(Guide::TypedPrefix(line, 0), "");
    // Tags next to the last typed character come along with it: the opening tag after the first
    // character, the closing one after the fourth. At 0 nothing is shown, and a count beyond the
    // line gives the whole line.
    EXPECT_EQ(Guide::TypedPrefix(line, 1), "新<color=#f6cb49>");
    EXPECT_EQ(Guide::TypedPrefix(line, 4), "新<color=#f6cb49>报到处</color>");
    EXPECT_EQ(Guide::TypedPrefix(line, 99), line);
}

TEST_F(GuideTest, TheFactoryMakesAStepOnlyOfRowsThatParse) {
    using Guide::GuideType;
    struct Case {
        const char* type;
        std::vector<std::string> data;
        std::string kind;  // empty: no step
    };
    // A type may be given by name or by number, so "1" makes the same step as "Dialog", and the
    // Flow target "1" the same as "Student". Names are matched with their case, so "dialog" and
    // "room" make nothing. The target "Default" differs by type: Flow makes a plain follow of it,
    // Touch makes no step.
    const Case cases[] = {
        {"Dialog", {"你好", "0"}, "Dialog"},
        {"1", {"你好", "0"}, "Dialog"},
        {"dialog", {"你好", "0"}, ""},
        {"Defalut", {}, ""},
        {"9", {}, ""},
        {"Flow", {"Room", "1", "0", "0"}, "RoomFollow"},
        {"Flow", {"Student", "ZhuCe"}, "StudentFollow"},
        {"Flow", {"Default"}, "Follow"},
        {"2", {"1", "BaoDao"}, "StudentFollow"},
        {"Touch", {"UI", "Static", "UIButton", "HUD/Main", "/Btn"}, "UITouch"},
        {"Touch", {"Room", "2", "0", "1"}, "RoomTouch"},
        {"Touch", {"Default"}, ""},
        {"Touch", {"room", "2", "0", "1"}, ""},
        {"Touch", {}, ""},
    };
    auto& factory = Guide::GuideFactroy::instance();
    for (const auto& c : cases) {
        auto step = factory.CreateGuide(c.type, c.data);
        // The factory returns null for a row it cannot use, and that is compared as an empty kind.
        EXPECT_EQ(step ? step->KindName() : std::string(), c.kind) << c.type << " " << (c.data.empty() ? "" : c.data[0]);
    }

    // The sixth string is the child index and the seventh the path below that child. With six
    // strings the "3" is left unread and the index keeps its 0.
    Guide::UITouchGuide six({"UI", "Dynamic", "UIButton", "P", "/list", "3"});
    EXPECT_EQ(six._childIdx, 0) << "the child is read only with more than 6 strings";
    Guide::UITouchGuide seven({"UI", "Dynamic", "UIToggle", "P", "/list", "3", "Btn"});
    EXPECT_EQ(seven._childIdx, 3);
    EXPECT_EQ(seven._childPath, "Btn");
    EXPECT_EQ(seven._uiCommentType, Guide::UICommentType::UIToggle);
    // Words that do not parse become Default instead of stopping the constructor, so a misspelt
    // row still yields a step object. CheckGuides is what refuses such rows.
    Guide::UITouchGuide odd({"UI", "Sometimes", "Click", "P", "/x"});
    EXPECT_EQ(odd._uiPathType, Guide::UIPathType::Default);
    EXPECT_EQ(odd._uiCommentType, Guide::UICommentType::Default);

    // The capture has to exist before the step is made, because the constructor itself logs the
    // unknown target.
    LogCapture log;
    Guide::StudentFollowGuide unknown({"Student", "Nowhere"});
    EXPECT_EQ(unknown._studentTarget, Guide::StudentTarget::Null);
    EXPECT_TRUE(log.Contains("StudentFollowGuide StudentTarget发现未知类型:Nowhere"));
}

TEST(GuideHand, TheHandTurnsAndPokesAwayFromTheScreenEdgeNearTheTarget) {
    struct Case {
        engine::Vec2 viewport;
        float rotation;
        engine::Vec2 offset;
    };
    // The split is at 0.7 across and 0.3 up, and a value exactly on it counts as left or low. So
    // {0.7, 0.3} is low left and gives 90 degrees, while 0.71 across tips it to low right and 180.
    // The offset points back inward: x is -20 on the right and 20 on the left, y is 20 below and
    // -20 above.
    const Case cases[] = {
        {{0.8f, 0.2f}, 180, {-20, 20}}, {{0.2f, 0.2f}, 90, {20, 20}},   {{0.2f, 0.8f}, 0, {20, -20}},
        {{0.8f, 0.8f}, -90, {-20, -20}}, {{0.7f, 0.3f}, 90, {20, 20}},  {{0.71f, 0.3f}, 180, {-20, 20}},
        {{0.7f, 0.31f}, 0, {20, -20}},
    };
    for (const auto& c : cases) {
        const auto pose = Guide::HandPoseFor(c.viewport);
        EXPECT_EQ(pose.rotation, c.rotation) << c.viewport.x << "," << c.viewport.y;
        EXPECT_EQ(pose.pokeOffset.x, c.offset.x);
        EXPECT_EQ(pose.pokeOffset.y, c.offset.y);
    }
}

// A screen of the test's own: a view with a button, below the UI root.
struct TestScreen {
    // Both nodes belong to the engine; these are plain pointers that go stale once a node is
    // destroyed.
    engine::Node* view = nullptr;
    engine::Node* button = nullptr;
    int presses = 0;

    // The node names matter: the guide rows find the button by the parent path TestCanvas/Screen
    // below the UI root and then /Btn below that.
    explicit TestScreen(engine::Engine& engine) {
        auto& root = engine::ui::UIRoot::Of(engine);
        engine::Node* canvas = engine.CreateNode("TestCanvas", root.GetNode());
        canvas->AddComponent<engine::ui::Canvas>();
        view = engine.CreateNode("Screen", canvas);
        view->AddComponent<engine::ui::View>()->Show(true);
        button = engine.CreateNode("Btn", view);
        button->AddComponent<engine::ui::UIRect>()->SetBox({0, 0}, {100, 40}, {200, 100});
        auto* b = button->AddComponent<engine::ui::Button>();
        // The listener holds this object's address, so the screen has to stay where it is and
        // outlive the presses.
        b->AddListener([this] { ++presses; });
    }
};

TEST_F(GuideTest, AUITouchTakesOnlyTapsWithinItsRangeAndActsOnce) {
    TestScreen screen(game->Engine());
    GuideManager* gm = Start(
        {GuideConfig{1, {{"Touch", {"UI", "Static", "UIButton", "TestCanvas/Screen", "/Btn"}}, Line("好")}}}, 1);
    // The cast fails if the factory made another kind of step, and the assert then ends the test
    // before the fields are read.
    auto* step = dynamic_cast<Guide::UITouchGuide*>(gm->CurrentStep());
    ASSERT_NE(step, nullptr);
    // The control is looked up while the step runs, so a frame has to pass before the target is
    // there.
    Step();
    ASSERT_TRUE(step->_targetUI);
    // The box starts at 200, 100 and measures 100 by 40, so its centre is 250, 120. The range is
    // the larger side, 100, measured from that centre.
    EXPECT_FLOAT_EQ(step->targetScreenPos.x, 250);
    EXPECT_FLOAT_EQ(step->targetScreenPos.y, 120);
    EXPECT_FLOAT_EQ(step->targetTouchRange, 100);
    EXPECT_TRUE(gm->Finger->ActiveSelf());

    gm->OnTap({250, 120});
    EXPECT_EQ(screen.presses, 0) << "ignored while the hand glides";
    RunFor(0.55);
    EXPECT_TRUE(step->isFingerMoveEnd);
    // The button's right edge is at 300, so both taps land outside it. What counts is the distance
    // from the centre: 101 is refused, 99 is taken although it lies 49 beyond the edge.
    gm->OnTap({250 + 101, 120});
    EXPECT_EQ(screen.presses, 0) << "farther than the larger side";
    gm->OnTap({250 + 99, 120});
    EXPECT_EQ(screen.presses, 1);
    EXPECT_NE(gm->CurrentStep(), step);
    EXPECT_FALSE(gm->Finger->ActiveSelf());
    // The same spot now meets a dialogue line, so it reaches the button no more.
    gm->OnTap({250, 120});  // now a tap of the dialogue
    EXPECT_EQ(screen.presses, 1) << "one accepted touch, one action";
}

TEST_F(GuideTest, AStaticStepWhoseScreenNeverShowsIsPassedOverAfterAboutFiveSeconds) {
    GuideManager* gm = Start(
        {GuideConfig{1, {{"Touch", {"UI", "Static", "UIButton", "Popups/NeverShown", "/Btn"}}, Line("好")}}}, 1);
    auto* step = gm->CurrentStep();
    // No node answers to this path, so the step keeps looking. At 4.5 s it still waits, at 5.5 s
    // it has given up, and the dialogue behind it runs so that the player is not stuck.
    RunFor(4.5);
    EXPECT_EQ(gm->CurrentStep(), step);
    RunFor(1);
    EXPECT_NE(gm->CurrentStep(), step);
    EXPECT_TRUE(GuideManager::IsRunning());
}

TEST_F(GuideTest, AKeptControlThatWasDestroyedIsLookedUpAgain) {
    TestScreen screen(game->Engine());
    GuideManager* gm = Start(
        {GuideConfig{1, {{"Touch", {"UI", "Static", "UIButton", "TestCanvas/Screen", "/Btn"}}}}, Dialogs(2, 1)}, 1);
    auto* step = dynamic_cast<Guide::UITouchGuide*>(gm->CurrentStep());
    Step();
    ASSERT_TRUE(step->_targetUI);
    // The guide is played again later (a restart) on a screen built anew.
    game->Engine().Destroy(screen.button);
    Step();
    EXPECT_FALSE(step->_targetUI);
    // Same name and same parent, so the step's path leads to the new button.
    engine::Node* again = game->Engine().CreateNode("Btn", screen.view);
    again->AddComponent<engine::ui::UIRect>()->SetBox({0, 0}, {60, 60}, {10, 10});
    int presses = 0;
    again->AddComponent<engine::ui::Button>()->AddListener([&] { ++presses; });
    // Finish ends the first run, then StartUp is run again as a coroutine of the manager, which is
    // how a replay would come to the same step object.
    step->Finish();
    gm->StartCoroutine(step->StartUp());
    Step();
    EXPECT_EQ(step->_targetUI.Get(), again);
    RunFor(0.6);
    // The new box starts at 10, 10 with sides of 60, so 40, 40 is its centre. The 0.6 s before it
    // let the hand finish its glide, during which taps are ignored.
    gm->OnTap({40, 40});
    EXPECT_EQ(presses, 1);
}

}  // namespace

namespace {

TEST_F(GuideTest, TheValidatorRefusesRowsTheTutorialCannotRun) {
    struct Case {
        const char* name;
        std::vector<GuideConfig> guides;
        std::string row, key, message;  // message: a part of the error
    };
    // A good dialogue line comes first, so the faulty row is the second step. Steps are counted
    // from 1 in the error, hence "guide 1, step 2" in these cases.
    auto one = [](GuideStepConfig s) { return std::vector<GuideConfig>{GuideConfig{1, {Line("好"), std::move(s)}}}; };
    // The rows go from the type, through the number and form of the strings, to what they refer
    // to: a room of the campus, a screen template, a path inside that template. The last one is
    // about the chain itself: after guide 2 the id 3 is missing, so guide 4 could never be played,
    // and the error names guide 4 and not the gap.
    const Case cases[] = {
        {"a type that does not parse", one({"Talk", {"x", "0"}}), "guide 1, step 2", "guideType", "no step kind"},
        {"Defalut", one({"Defalut", {"x", "0"}}), "guide 1, step 2", "guideType", "no step kind"},
        {"a short dialogue", one({"Dialog", {"x"}}), "guide 1, step 2", "data", "needs 2 data strings"},
        {"a plain follow", one({"Flow", {"Default", "x"}}), "guide 1, step 2", "data", "would wait for good"},
        {"a short student follow", one({"Flow", {"Student"}}), "guide 1, step 2", "data", "needs 2"},
        {"an unknown student target", one({"Flow", {"Student", "Sleep"}}), "guide 1, step 2", "data", "no student target"},
        {"a short room step", one({"Touch", {"Room", "2", "0"}}), "guide 1, step 2", "data", "needs 4"},
        {"a room the campus lacks", one({"Flow", {"Room", "2", "0", "40"}}), "guide 1, step 2", "data", "no room 40"},
        {"a room index that is no number", one({"Touch", {"Room", "2", "0", "one"}}), "guide 1, step 2", "data", "no number"},
        {"a touch target that does not parse", one({"Touch", {"Button"}}), "guide 1, step 2", "data", "Room or UI"},
        {"a short UI step", one({"Touch", {"UI", "Static", "UIButton", "HUD/Main"}}), "guide 1, step 2", "data", "needs 5"},
        {"a Default path type", one({"Touch", {"UI", "Default", "UIButton", "HUD/Main", "/DebugBtn"}}), "guide 1, step 2",
         "data", "Static or Dynamic"},
        {"an unknown control kind", one({"Touch", {"UI", "Static", "Slider", "HUD/Main", "/DebugBtn"}}), "guide 1, step 2",
         "data", "no control kind"},
        {"a short Dynamic step", one({"Touch", {"UI", "Dynamic", "UIButton", "Popups/ZhaoMuYuanGong", "/Panel/ItemContent", "1"}}),
         "guide 1, step 2", "data", "needs 7"},
        {"a parent no template has", one({"Touch", {"UI", "Static", "UIButton", "HUD/Nowhere", "/Btn"}}), "guide 1, step 2",
         "data", "no screen template \"Nowhere\""},
        {"a path the template lacks", one({"Touch", {"UI", "Static", "UIButton", "HUD/Main", "/RightTop/Btn_Nope"}}),
         "guide 1, step 2", "data", "has no /RightTop/Btn_Nope"},
        {"a gap after the first guide", {Dialogs(1, 1), Dialogs(2, 1), Dialogs(4, 1)}, "guide 4", "id", "stop at 3"},
    };
    for (const auto& c : cases) {
        GameConfigManager::instance().m_guideConfig = c.guides;
        // The saved id says where the chain begins, so it is part of what the check reads.
        GameDataManager::instance().SetGuideStepId(1);
        try {
            Guide::CheckGuides();
            // Reached when nothing was thrown. An exception of another type is not caught here and
            // fails the whole test at once.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const engine::ContentError& e) {
            // The error has to lead an editor of the tables to the place: the file, the row and
            // the key are compared exactly, the message just by a telling part.
            EXPECT_EQ(e.File(), GameConfigManager::instance().FileName(GameConfigManager::instance().guideFile)) << c.name;
            EXPECT_EQ(e.Row(), c.row) << c.name;
            EXPECT_EQ(e.Key(), c.key) << c.name;
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
        }
    }
    // Guides before the new player's first one are not part of the chain.
    GameConfigManager::instance().m_guideConfig = {Dialogs(1, 1), Dialogs(5, 1), Dialogs(6, 1)};
    // The chain starts at 5 here, so the jump from 1 to 5 is no gap, whereas the same kind of jump
    // behind the first guide is refused in the table above.
    GameDataManager::instance().SetGuideStepId(5);
    EXPECT_NO_THROW(Guide::CheckGuides());
}

}  // namespace
