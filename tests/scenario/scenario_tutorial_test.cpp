// A new player's tutorial, played headless by the tutorial player from a fresh save through the same
// tap entry the window uses; and a tutorial quit half-way and finished after a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/EventManager.h"
#include "guide/FollowGuide.h"
#include "guide/GuideManager.h"
#include "guide/TouchGuide.h"
#include "guide/TutorialPlayer.h"
#include "roles/RoleCensus.h"
#include "scenario/ScenarioFixture.h"
#include "startup/Quit.h"
#include "support/TempDir.h"

namespace scenario {
namespace {

// No step of the tutorial waits longer than this much game time (the first student's walk included).
constexpr double kStepBound = 180;

struct Counts {
    int cashiers = 0;
    bool bedroomBuilt = false;
};

Counts Purchases(ScenarioGame& g) {
    Counts c;
    bool firstDormitory = true;
    for (const auto& b : g.Data().GetMapData().buildings) {
        if (b.id == static_cast<int>(BuildingID::Shop))
            c.cashiers += static_cast<int>(std::count(b.workers.begin(), b.workers.end(), static_cast<int>(RoleID::ShouYinYuan)));
        if (b.id == static_cast<int>(BuildingID::Dormitory) && firstDormitory) {
            firstDormitory = false;
            c.bedroomBuilt = b.rooms.size() > 1 && b.rooms[1].isBuilt == 1;
        }
    }
    return c;
}

// A game whose fronts end asks for the tutorial.
ScenarioGame TutorialGame(const std::string& db) {
    return ScenarioGame(db, 3, 4, /*tutorial=*/true);
}

// Plays with the tutorial player until `until` holds; fails naming the step that stood too long.
void Play(ScenarioGame& g, const std::function<bool()>& until, double budget) {
    Guide::TutorialPlayer player;
    const Guide::GuideBase* step = nullptr;
    double since = g.Engine().GetTime().time;
    const double end = since + budget;
    while (!until() && g.Engine().GetTime().time < end) {
        g.Engine().Step(kDt);
        player.Advance(g.Engine().GetTime().time);
        const auto* now = GuideManager::HasInstance() ? GuideManager::GetInstance()->CurrentStep() : nullptr;
        if (now != step) {
            step = now;
            since = g.Engine().GetTime().time;
        }
        if (step && g.Engine().GetTime().time - since > kStepBound)
            FAIL() << "guide " << g.Data().GetGuideStepId() << " step " << GuideManager::GetInstance()->_stepIdx + 1
                   << " (" << step->KindName() << ") stuck for " << kStepBound << " s";
    }
}

TEST(ScenarioTutorial, ANewPlayerIsLedThroughRegistrationHiringAndBuilding) {
    ScenarioGame g = TutorialGame(":memory:");
    ASSERT_TRUE(g.Load());
    ASSERT_TRUE(GuideManager::IsRunning()) << "a fresh save starts with the tutorial";
    EXPECT_EQ(g.Data().GetGuideStepId(), 1);
    EXPECT_EQ(g.Hour(), 9) << "the first guide starts the clock at nine";
    EXPECT_TRUE(GuideManager::TakesTouches());
    EXPECT_TRUE(g.Roles<Student>(RoleID::XueSheng).empty()) << "no student until the first guide makes one to follow";

    // What the guided purchases cost, seen as the drops of the money from frame to frame.
    std::vector<float> drops;
    int hires = 0, rooms = 0;
    auto& ev = EventManager::Get();
    auto onHire = ev.OnGuYong.Subscribe(decltype(ev.OnGuYong)::Handler::Make(&hires, "hire", [&](RoleID, int) { ++hires; }));
    auto onRoom = ev.OnRoomCreate.Subscribe(
        decltype(ev.OnRoomCreate)::Handler::Make(&rooms, "room", [&](BuildingID, int, int) { ++rooms; }));
    float last = g.Data().GetMoney();
    const double t0 = g.Engine().GetTime().time;
    Play(g, [&] {
        const float m = g.Data().GetMoney();
        if (m < last - 0.5f) drops.push_back(last - m);
        last = m;
        return !GuideManager::IsRunning();
    }, 1800);
    onHire->Release();
    onRoom->Release();
    ASSERT_FALSE(GuideManager::IsRunning()) << "still in guide " << g.Data().GetGuideStepId();
    std::cout << "tutorial: " << g.Engine().GetTime().time - t0 << " s of game time\n";

    EXPECT_EQ(g.Data().GetGuideStepId(), 4);
    EXPECT_FALSE(GuideManager::GetInstance()->_guideCanvas->ActiveSelf()) << "the overlay is gone";
    EXPECT_FALSE(GuideManager::TakesTouches());
    EXPECT_GE(g.Registered().size(), 1u) << "the followed student registered";
    const Counts c = Purchases(g);
    EXPECT_EQ(c.cashiers, 1) << "the guided hire, once";
    EXPECT_TRUE(c.bedroomBuilt) << "the guided room";
    EXPECT_EQ(hires, 1);
    EXPECT_EQ(rooms, 1);
    EXPECT_EQ(drops, (std::vector<float>{800, 500})) << "the cashier and the bedroom, each paid once";
    EXPECT_GE(g.Data().GetMoney(), 0);

    // Then the school runs: applicants arrive for the free beds.
    int arrivals = 0;
    auto onSpawn = [&] {
        arrivals = std::max(arrivals, RoleCensus::Take().applicants + static_cast<int>(g.Registered().size()));
    };
    g.RunHours(3, onSpawn);
    EXPECT_GE(arrivals, 3) << "students arrive once the tutorial is over";
}

TEST(ScenarioTutorial, AGuideQuitHalfWayStartsAgainAndNothingIsPaidTwice) {
    TempDir dir;
    const std::string db = (dir.Path() / "campus.db").string();
    {
        ScenarioGame g = TutorialGame(db);
        ASSERT_TRUE(g.Load());
        Play(g, [&] { return g.Data().GetGuideStepId() == 2 && GuideManager::GetInstance()->_stepIdx == 1; }, 1800);
        ASSERT_EQ(g.Data().GetGuideStepId(), 2);
        QuitGame();
    }
    ScenarioGame g = TutorialGame(db);
    ASSERT_TRUE(g.Load());
    EXPECT_EQ(g.Data().GetGuideStepId(), 2);
    EXPECT_EQ(GuideManager::GetInstance()->_stepIdx, 0) << "the guide starts again from its first step";
    Play(g, [] { return !GuideManager::IsRunning(); }, 1800);
    ASSERT_FALSE(GuideManager::IsRunning());
    const Counts c = Purchases(g);
    EXPECT_EQ(c.cashiers, 1);
    EXPECT_TRUE(c.bedroomBuilt);
}

// The student a follow step keeps goes away (it left the school): the step takes the next one, or
// makes one, and the guide goes on.
TEST(ScenarioTutorial, AFollowedStudentThatGoesAwayIsReplaced) {
    ScenarioGame g = TutorialGame(":memory:");
    ASSERT_TRUE(g.Load());
    auto following = [] {
        auto* s = dynamic_cast<Guide::StudentFollowGuide*>(GuideManager::GetInstance()->CurrentStep());
        return s && s->IsActive && s->_student ? s : nullptr;
    };
    Play(g, [&] { return following() != nullptr; }, 120);
    Guide::StudentFollowGuide* step = following();
    ASSERT_NE(step, nullptr);
    Student* first = step->_student.Get();
    g.Engine().Destroy(first->GetNode());
    g.Engine().Step(kDt);
    Play(g, [&] { return step->_student && step->_student.Get() != first; }, 10);
    EXPECT_TRUE(step->_student) << "a new student to follow";
    Play(g, [&] { return g.Data().GetGuideStepId() == 2; }, 600);
    EXPECT_EQ(g.Data().GetGuideStepId(), 2) << "the first guide ends with the new student";
}

// A room touch opens what tapping the room opens: the level-up drawer of a built room, the build
// popup of one not built yet.
TEST(ScenarioTutorial, ARoomTouchOpensTheScreenOfTheRoomsState) {
    ScenarioGame g;
    ASSERT_TRUE(g.Load());
    GuideManager::GetInstance();
    int bag = 0, build = 0;
    auto& ev = EventManager::Get();
    auto onBag = ev.OnShowBagUI.Subscribe(decltype(ev.OnShowBagUI)::Handler::Make(&bag, "bag", [&](BuildingID, int, int) { ++bag; }));
    auto onRoom = ev.OnShowRoomUI.Subscribe(
        decltype(ev.OnShowRoomUI)::Handler::Make(&build, "room", [&](BuildingID, int, int) { ++build; }));
    struct Case {
        std::vector<std::string> data;
        int bag, build;
    };
    const Case cases[] = {{{"Room", "1", "0", "0"}, 1, 0}, {{"Room", "2", "0", "1"}, 0, 1}};
    for (const auto& c : cases) {
        bag = build = 0;
        Guide::RoomTouchGuide step(c.data);
        GuideManager::GetInstance()->StartCoroutine(step.StartUp());
        ASSERT_TRUE(step._room) << c.data[1] << "," << c.data[3];
        EXPECT_TRUE(step.IsActive);
        step.trigger();
        EXPECT_EQ(bag, c.bag) << c.data[1];
        EXPECT_EQ(build, c.build) << c.data[1];
        step.Finish();
    }
    onBag->Release();
    onRoom->Release();
}

}  // namespace
}  // namespace scenario
