// Components asleep on the game clock: they miss the frames before their due time, wake early when
// asked, and neither a destroyed sleeper nor a scene switch leaves the schedule pointing at them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/scene/WakeSchedule.h"
#include "support/TempDir.h"

namespace {

using engine::Node;

// Counts its frames and the game time of each; writes its name into a shared log, and wakes another
// sleeper from its own update when told to.
struct Sleeper : engine::Component {
    ENGINE_COMPONENT(Sleeper)
public:
    std::vector<double> updates, lates;
    std::vector<uint64_t> missed;  // frames skipped, as told on waking
    std::vector<std::string>* log = nullptr;
    Sleeper* wakes = nullptr;
    void OnWoken(uint64_t frames) override { missed.push_back(frames); }
    void Update() override {
        updates.push_back(GetEngine().GetTime().time);
        if (log) log->push_back(GetNode()->Name());
        if (wakes) std::exchange(wakes, nullptr)->WakeUp();
    }
    void LateUpdate() override { lates.push_back(GetEngine().GetTime().time); }
};

class WakeScheduleTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("scenes/build.json", R"(["A", "B"])");
        dir.Write("scenes/A.json", R"({"nodes": [{"name": "Roles", "children": [
            {"name": "R0", "components": [{"type": "Sleeper"}]},
            {"name": "R1", "components": [{"type": "Sleeper"}]},
            {"name": "R2", "components": [{"type": "Sleeper"}]}]}]})");
        dir.Write("scenes/B.json", R"({"nodes": [{"name": "Other"}]})");
        engine::EngineOptions o;
        o.assetsRoot = dir.Path();
        e = std::make_unique<engine::Engine>(o);
        e->Registry().Register<Sleeper>();
        e->LoadScene(0, engine::LoadSceneMode::Single);
        Step();  // every sleeper has started
    }
    Sleeper* S(int i) {
        return e->FindNode("Roles")->GetChild(static_cast<size_t>(i))->GetComponent<Sleeper>();
    }
    // Frames of 0.25 s: times are exact in binary.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) e->Step(0.25f);
    }
    double Now() { return e->GetTime().time; }
    TempDir dir;
    std::unique_ptr<engine::Engine> e;
};

TEST_F(WakeScheduleTest, SleepersMissTheirFramesUntilTheDueTimeWhateverTheOrderOfSleeping) {
    struct Case {
        int who;
        double after;  // seconds from now
    };
    const std::vector<Case> cases = {{0, 1.0}, {1, 0.25}, {2, 0.6}};
    const double start = Now();
    for (const Case& c : cases) {
        S(c.who)->updates.clear();
        S(c.who)->lates.clear();
        S(c.who)->SleepUntil(start + c.after);
        EXPECT_TRUE(S(c.who)->IsAsleep());
    }
    Step(6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        ASSERT_FALSE(S(c.who)->updates.empty());
        // The first frame at or past the due time runs it again, and every frame after.
        const double firstFrame = start + 0.25 * std::ceil(c.after / 0.25);
        EXPECT_DOUBLE_EQ(S(c.who)->updates.front(), firstFrame);
        EXPECT_EQ(S(c.who)->updates.size(), static_cast<size_t>((start + 1.5 - firstFrame) / 0.25) + 1);
        EXPECT_EQ(S(c.who)->lates, S(c.who)->updates) << "late steps sleep too";
        EXPECT_EQ(S(c.who)->missed,
                  std::vector<uint64_t>{static_cast<uint64_t>((firstFrame - start) / 0.25) - 1});
        EXPECT_FALSE(S(c.who)->IsAsleep());
    }
    EXPECT_EQ(e->Wakes().Size(), 0u);
}

TEST_F(WakeScheduleTest, AnEarlyWakeRunsTheNextFrameAndTheOldDueTimeNoLongerCounts) {
    Sleeper* s = S(0);
    s->SleepUntil(Now() + 1.0);
    Step();
    s->WakeUp();
    s->updates.clear();
    Step();
    ASSERT_EQ(s->updates.size(), 1u) << "woken by an event, it runs at once";
    // Asleep again for longer: the first sleep's due time must not wake it.
    s->SleepUntil(Now() + 2.0);
    const double due = Now() + 2.0;
    s->updates.clear();
    Step(10);
    ASSERT_FALSE(s->updates.empty());
    EXPECT_DOUBLE_EQ(s->updates.front(), due);
    // Waking an awake component and sleeping again before the due time are both harmless.
    s->WakeUp();
    s->SleepUntil(Now() + 0.5);
    s->SleepUntil(Now() + 0.25);
    s->updates.clear();
    Step();
    EXPECT_EQ(s->updates.size(), 1u) << "the later sleep replaces the earlier one";
}

TEST_F(WakeScheduleTest, ASleeperWokenEarlyAndThenDestroyedLeavesNoEntryBehind) {
    S(2)->SleepUntil(Now() + 0.5);
    S(2)->WakeUp();
    e->DestroyImmediate(e->FindNode("Roles")->GetChild(2));
    EXPECT_EQ(e->Wakes().Size(), 0u);
    Step(3);  // past the old due time (the sanitizer build checks nothing reads it)
}

TEST_F(WakeScheduleTest, ASleeperDestroyedOrUnloadedIsForgotten) {
    S(0)->SleepUntil(Now() + 0.5);
    S(1)->SleepUntil(Now() + 0.5);
    S(2)->SleepUntil(Now() + 100);
    e->Destroy(e->FindNode("Roles")->GetChild(0));
    Step(4);  // past the destroyed one's due time (the sanitizer build checks nothing reads it)
    EXPECT_FALSE(S(0)->IsAsleep()) << "R1 is the first child now and woke on time";
    EXPECT_TRUE(S(1)->IsAsleep());
    e->DestroyImmediate(e->FindNode("Roles")->GetChild(0));
    EXPECT_EQ(e->Wakes().Size(), 1u);
    // A campus switch takes every sleeper away with its scene.
    e->LoadScene(1, engine::LoadSceneMode::Single);
    EXPECT_EQ(e->Wakes().Size(), 0u);
    Step(500);
}

TEST_F(WakeScheduleTest, AWakeDuringTheFrameRunsTheSleeperInThatFrameOnlyWhenItComesLater) {
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) S(i)->log = &log;
    // Asleep for a frame, so out of the frame lists. Then R0 wakes R2 (later in the frame), and R2
    // wakes R1 (earlier in the frame).
    S(1)->SleepUntil(Now() + 100);
    S(2)->SleepUntil(Now() + 100);
    Step();
    log.clear();
    S(0)->wakes = S(2);
    S(2)->wakes = S(1);
    S(1)->lates.clear();
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"R0", "R2"}));
    EXPECT_EQ(S(1)->lates, std::vector<double>{Now()}) << "the late steps come after every update";
    log.clear();
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"R0", "R1", "R2"})) << "back in creation order";
}

TEST_F(WakeScheduleTest, OnlyComponentsThatMayRunAreInTheFrameAndTheOthersComeBackInOrder) {
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) S(i)->log = &log;
    const size_t all = e->FrameListSize();
    // Disabled, inactive, asleep: three ways out of the frame.
    S(0)->SetEnabled(false);
    e->FindNode("Roles")->GetChild(1)->SetActive(false);
    S(2)->SleepUntil(Now() + 100);
    Step();
    EXPECT_EQ(e->FrameListSize(), all - 3);
    EXPECT_TRUE(log.empty());
    // Back in the opposite order: they still run in creation order.
    S(2)->WakeUp();
    e->FindNode("Roles")->GetChild(1)->SetActive(true);
    S(0)->SetEnabled(true);
    EXPECT_EQ(e->FrameListSize(), all);
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"R0", "R1", "R2"}));
    // A component that sleeps while disabled comes back only when both are over.
    S(0)->SetEnabled(false);
    S(0)->SleepUntil(Now() + 0.25);
    Step(2);
    S(0)->SetEnabled(true);
    log.clear();
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"R0", "R1", "R2"}));
}

}  // namespace
