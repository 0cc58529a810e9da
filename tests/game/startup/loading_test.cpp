/*
 * Follows loading from the managers' ready flags, which LoadProgress turns into a figure for the
 * bar, to full runs of the start-up scene and of a switch between campuses. The tips shown while
 * waiting are tested on their own with a bare ChangeScene and label. Managers and flags are state
 * shared by the whole game, so the tests rely on a fresh context from the fixture and some depend
 * on a manager not having been used yet.
 */
#include <gtest/gtest.h>

#include "config/GameConfigManager.h"
#include "engine/store/Settings.h"
#include "foundation/Global.h"
#include "presentation/AudioManager.h"
#include "presentation/EffectManager.h"
#include "roles/Spawner.h"
#include "startup/ChangeScene.h"
#include "startup/LoadCtrl.h"
#include "state/GameDataManager.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"
#include "time/TimeManager.h"
#include "world/GameManager.h"

namespace {

using LoadingTest = GameFixture;

// IsInit returns a reference, so a test can set the flags without loading anything. All six are
// written each time, so none keeps a value from an earlier step.
void SetFlags(bool data, bool gm, bool config, bool audio, bool effect, bool time) {
    Ondo::Data::GameDataManager::IsInit() = data;
    GameManager::IsInit() = gm;
    Ondo::Data::GameConfigManager::IsInit() = config;
    AudioManager::IsInit() = audio;
    EffectManager::IsInit() = effect;
    TimeManager::IsInit() = time;
}

// The results fit 0.75 times the share of ready flags times the argument: four of six flags with 1
// give 0.5, and all six with 0.5 give 0.375. The flags alone therefore never fill the bar. Each
// manager that is not ready is named in the log once per call.
TEST_F(LoadingTest, ProgressCountsReadyFlagsAndNamesTheMissing) {
    LogCapture log;
    SetFlags(false, false, false, false, false, false);
    EXPECT_FLOAT_EQ(Global::LoadProgress(0.5f), 0);
    EXPECT_EQ(log.Count("GameManager 没有加载完"), 1);
    EXPECT_EQ(log.Count("TimeManager 没有加载完"), 1);
    SetFlags(true, false, true, true, false, true);
    EXPECT_FLOAT_EQ(Global::LoadProgress(1), 0.5f);
    EXPECT_FALSE(Global::IsLoadDone());
    SetFlags(true, true, true, true, true, true);
    EXPECT_FLOAT_EQ(Global::LoadProgress(0.5f), 0.375f);
    EXPECT_FLOAT_EQ(Global::LoadProgress(0.1f), 0.075f);
    EXPECT_TRUE(Global::IsLoadDone());
}

TEST_F(LoadingTest, FirstUseOfTheSaveManagerLoadsTheTablesOnce) {
    // HasInstance only asks and does not create the manager, so this shows that the tables were
    // not loaded before the save manager's first use.
    EXPECT_FALSE(Ondo::Data::GameConfigManager::HasInstance());
    Ondo::Data::GameDataManager::instance();
    EXPECT_TRUE(Ondo::Data::GameConfigManager::HasInstance());
    EXPECT_TRUE(Ondo::Data::GameConfigManager::IsInit());
    EXPECT_TRUE(Ondo::Data::GameDataManager::IsInit());
}

// Runs the start-up scene until the loading screen is gone, sampling its bar.
struct StartupRun {
    std::vector<float> bar;
    bool finished = false;
};

StartupRun RunStartup(GameFixture& f, engine::Engine& engine) {
    StartupRun run;
    engine.LoadScene(0, engine::LoadSceneMode::Single);
    auto* ctrl = engine.FindObjectOfType<LoadCtrl>();
    // The reference turns empty when the loading screen is destroyed, which is how the loop learns
    // that start-up is over. It gives up after 1800 frames, or 30 s.
    engine::Ref<LoadCtrl> ref = ctrl;
    for (int i = 0; i < 60 * 30 && ref; ++i) {
        engine.Step(1.f / 60.f);
        // The step just made may have destroyed the screen, so the reference is tested again
        // before the bar is read.
        if (ref && ref->Progressor) run.bar.push_back(ref->Progressor->Value());
    }
    run.finished = !ref;
    return run;
}

TEST_F(LoadingTest, StartupLoadsTheStoredCampusAndRemovesTheLoadingScreen) {
    LogCapture log;
    auto run = RunStartup(*this, Engine());
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(Global::IsLoadDone());
    EXPECT_TRUE(Spawner::IsInit());
    ASSERT_NE(Engine().GetSceneByBuildIndex(1), nullptr) << "the first start loads campus 1";
    EXPECT_NE(Engine().GetSceneByBuildIndex(0), nullptr) << "loaded on top of the start-up scene";
    // The bar never goes back and ends full.
    for (size_t i = 1; i < run.bar.size(); ++i) EXPECT_GE(run.bar[i], run.bar[i - 1]) << "frame " << i;
    EXPECT_FLOAT_EQ(run.bar.back(), 1.f);
    const char* order[] = {"loading PostStart", "loading Start", "loading OnProgress Start",
                           "loading OnProgress LoadDone", "loading Global.IsLoadDone End", "loading Destroy",
                           "loading OnProgress End"};
    // Walks through the log once and moves on at each expected line, so other messages may lie
    // between them but the order must hold.
    size_t at = 0;
    for (auto& [level, line] : log.lines)
        if (at < std::size(order) && line == order[at]) ++at;
    EXPECT_EQ(at, std::size(order)) << "missing or out of order: " << order[std::min(at, std::size(order) - 1)];
    auto* tip = Engine().FindNode("LoadCanvas");
    EXPECT_EQ(tip, nullptr);
}

// No student data is stored here, so there is no weak property and the tip comes from group 4. An
// empty rotation means that the label keeps this one tip.
TEST_F(LoadingTest, WithoutWeakPropertiesOneGeneralTipShowsWithoutRotation) {
    engine::Node* n = Engine().CreateNode("Tips");
    auto* ctrl = n->AddComponent<ChangeScene>();
    auto* label = Engine().CreateNode("Text", n)->AddComponent<engine::ui::Label>();
    ctrl->TipText = label;
    ctrl->LoadTips();
    const auto& general = Ondo::Data::GameConfigManager::instance().TipsConfig.at(4).tips;
    EXPECT_NE(std::find(general.begin(), general.end(), label->text), general.end());
    EXPECT_TRUE(ctrl->RotatingTips().empty());
}

// The students' weakest needs choose the tips: one need shows one of its tips, two rotate one of each.
TEST_F(LoadingTest, WeakPropertiesChooseTheTips) {
    // The positions of the lowest values give the tip groups: 90 at positions 0 and 2 selects
    // groups 0 and 2. The fifth value is lower still at 0 but selects no group.
    struct Case {
        std::vector<float> student;
        std::vector<int> groups;  // tip groups shown, in order
    } cases[] = {
        {{90, 140, 140, 140, 0}, {0}},
        {{90, 140, 90, 140, 0}, {0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.groups.size());
        game.reset();  // a new context per case
        SetUp();
        auto& data = Ondo::Data::GameDataManager::instance();
        data.UpdateStudentData(1, c.student, 0);
        ASSERT_EQ(data.GetMinProperty(), c.groups);
        engine::Node* n = Engine().CreateNode("Tips");
        auto* ctrl = n->AddComponent<ChangeScene>();
        auto* label = Engine().CreateNode("Text", n)->AddComponent<engine::ui::Label>();
        ctrl->TipText = label;
        ctrl->LoadTips();
        EXPECT_EQ(ctrl->RotatingTips().size(), c.groups.size() > 1 ? c.groups.size() : 0);
        for (int group : c.groups) {
            const auto& tips = Ondo::Data::GameConfigManager::instance().TipsConfig.at(group).tips;
            EXPECT_NE(std::find(tips.begin(), tips.end(), label->text), tips.end())
                << "\"" << label->text << "\" is not a tip of group " << group;
            // Four seconds bring up the tip of the next group, which the following pass checks.
            // With a single group the loop ends here.
            RunFor(4.0);
        }
    }
}

// The first tip shows as soon as SetTips is called, so three waits give four readings, and the
// third shows the return to the start.
TEST_F(LoadingTest, SeveralTipsRotateEveryFourSecondsAndWrap) {
    engine::Node* n = Engine().CreateNode("Tips");
    auto* ctrl = n->AddComponent<ChangeScene>();
    auto* label = Engine().CreateNode("Text", n)->AddComponent<engine::ui::Label>();
    ctrl->TipText = label;
    ctrl->SetTips({"a", "b"});
    std::vector<std::string> seen{label->text};
    for (int i = 0; i < 3; ++i) {
        RunFor(4.0);
        seen.push_back(label->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "a", "b"}));
}

TEST_F(LoadingTest, CampusSwitchStoresTheNewCampusOnlyAfterTheLoadIsReady) {
    ASSERT_TRUE(RunStartup(*this, Engine()).finished);
    engine::Node* popup = Engine().CreateNode("ChangeScene");
    // The popup runs the switch itself, so it must outlive the scenes that the load replaces.
    Engine().DontDestroyOnLoad(popup);
    auto* change = popup->AddComponent<ChangeScene>();
    change->MapName = Engine().CreateNode("MapName", popup)->AddComponent<engine::ui::Label>();
    change->SetNextMap(Constant::MapID::ChuShi);
    change->OnShowStart();
    EXPECT_EQ(change->MapName->text, Ondo::Data::GameConfigManager::instance().MapConfig.at(Constant::MapID::ChuShi).name);
    change->OnShowFinish();
    RunFor(1.05);  // the routine's first wait, then the load starts
    // In the middle of the load the world is already marked as not ready, while the current and
    // the stored campus are still untouched. A switch that stops here leaves the old campus as the
    // one to load next time.
    EXPECT_FALSE(GameManager::IsInit());
    EXPECT_EQ(Global::curMapID(), Constant::MapID::QingBei);
    EXPECT_FALSE(Engine().GetSettings().HasKey("CurMapID"));
    ASSERT_TRUE(RunUntil([&] { return change->Finished(); }, 30));
    EXPECT_EQ(Global::curMapID(), Constant::MapID::ChuShi);
    EXPECT_EQ(Engine().GetSettings().GetInt("CurMapID"), 2);
    EXPECT_TRUE(Global::IsLoadDone());
    // Start-up loads the campus on top of its own scene, but a switch replaces what was there, so
    // only the new campus remains.
    ASSERT_EQ(Engine().Scenes().size(), 1u);
    EXPECT_EQ(Engine().Scenes()[0]->BuildIndex(), 2);
    EXPECT_TRUE(AudioManager::HasInstance()) << "persistent managers survive the switch";
}

// The stored number must be in place before anything asks for the campus. The second write shows
// that later changes to the setting do not alter the campus already read.
TEST_F(LoadingTest, StoredCampusIsReadWhenGlobalIsFirstUsed) {
    Engine().GetSettings().SetInt("CurMapID", 2);
    EXPECT_EQ(Global::curMapID(), Constant::MapID::ChuShi);
    Engine().GetSettings().SetInt("CurMapID", 1);
    EXPECT_EQ(Global::curMapID(), Constant::MapID::ChuShi) << "read once";
}

}  // namespace
