/*
 * Runs coroutines on a real engine and checks when they resume, when they stop and what becomes of
 * their frames. A test hands a coroutine to the owner component, which runs it up to its first
 * wait inside StartCoroutine; after that it moves on only in engine.Step, once its wait is over.
 * The coroutines report through references to the test's locals, so those must live as long as a
 * Step can still resume the coroutine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"

namespace {

// Seconds given to each Step. The 0.25 s wait ends between the second tick (0.2) and the third
// (0.3), so rounding in the sum cannot shift the step that ends it.
constexpr float kTick = 0.1f;

struct RoutineRecorder : engine::Component {
    ENGINE_COMPONENT(RoutineRecorder)
public:
    std::vector<std::string>* log = nullptr;
};

engine::Routine Child(std::vector<std::string>& log) {
    log.push_back("child start");
    co_await engine::NextFrame{};
    log.push_back("child end");
}

engine::Routine Parent(std::vector<std::string>& log) {
    log.push_back("parent start");
    co_await Child(log);
    log.push_back("parent after child");
    co_await engine::WaitForSeconds{0.25f};
    log.push_back("parent after wait");
}

// Counts before it waits, so the first count falls inside StartCoroutine and n steps leave ticks
// at n + 1. It has no end of its own and must be stopped from outside.
engine::Routine Forever(int& ticks) {
    while (true) {
        ++ticks;
        co_await engine::NextFrame{};
    }
}

class RoutineTest : public ::testing::Test {
protected:
    // Must stay first: members initialise in order, and node and owner below are made from it.
    engine::Engine engine{engine::EngineOptions{}};
    engine::Node* node = engine.CreateNode("owner");
    RoutineRecorder* owner = node->AddComponent<RoutineRecorder>();
};

TEST_F(RoutineTest, RunsAtOnceThenResumesByFrameAndTime) {
    std::vector<std::string> log;
    owner->StartCoroutine(Parent(log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    engine.Step(kTick);
    // One step carries both levels: the child runs to its end, then the parent goes on and begins
    // its timed wait.
    EXPECT_EQ(log.back(), "parent after child");
    engine.Step(kTick);  // 0.1 s into the 0.25 s wait
    engine.Step(kTick);
    EXPECT_EQ(log.back(), "parent after child");
    engine.Step(kTick);
    EXPECT_EQ(log.back(), "parent after wait");
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(RoutineTest, StopsWhenItsOwnerIsDestroyed) {
    int ticks = 0;
    owner->StartCoroutine(Forever(ticks));
    engine.Step(kTick);
    // One count from the start, one from the step. The Destroy below is deferred, so the next step
    // still resumes the routine for a third count before the node goes.
    EXPECT_EQ(ticks, 2);
    engine.Destroy(node);  // at the end of this frame
    engine.Step(kTick);
    EXPECT_EQ(ticks, 3);
    engine.Step(kTick);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(RoutineTest, RoutineMayDestroyItsOwnObject) {
    std::vector<std::string> log;
    auto selfDestroy = [](engine::Engine& e, engine::Node* n, std::vector<std::string>& log) -> engine::Routine {
        co_await engine::NextFrame{};
        // Destroys the owner while its routine is running; the coroutine frame has to survive this
        // call, since the next line still reads log from it.
        e.DestroyImmediate(n);
        log.push_back("still running");
    };
    owner->StartCoroutine(selfDestroy(engine, node, log));
    engine.Step(kTick);
    EXPECT_EQ(log, std::vector<std::string>{"still running"});
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(RoutineTest, WaitUntilAndEndOfFrame) {
    bool flag = false;
    std::vector<std::string> log;
    auto r = [](bool& flag, std::vector<std::string>& log) -> engine::Routine {
        co_await engine::WaitUntil{[&] { return flag; }};
        log.push_back("flag");
        co_await engine::EndOfFrame{};
        log.push_back("end of frame");
    };
    owner->StartCoroutine(r(flag, log));
    engine.Step(kTick);
    EXPECT_TRUE(log.empty());
    flag = true;
    // The condition is checked before the end-of-frame pass, so a single step gets through both
    // waits.
    engine.Step(kTick);
    EXPECT_EQ(log, (std::vector<std::string>{"flag", "end of frame"}));
}

TEST_F(RoutineTest, TheEndOfFramePassResumesItsWaitersAfterOthersStoppedOrEnded) {
    auto eachEnd = [](int& n) -> engine::Routine {
        while (true) {
            co_await engine::EndOfFrame{};
            ++n;
        }
    };
    auto once = [](int& n) -> engine::Routine {
        co_await engine::EndOfFrame{};
        ++n;
    };
    int onceRuns = 0, stoppedRuns = 0, every = 0;
    owner->StartCoroutine(once(onceRuns));
    const engine::RoutineId stopped = owner->StartCoroutine(eachEnd(stoppedRuns));
    owner->StartCoroutine(eachEnd(every));
    engine.Step(kTick);
    EXPECT_EQ(onceRuns, 1);
    // A routine that waits again during the pass is held for the next frame, so one step counts
    // once.
    EXPECT_EQ(every, 1);
    owner->StopCoroutine(stopped);
    engine.Step(kTick);
    engine.Step(kTick);
    EXPECT_EQ(every, 3) << "the pass was skipped while a waiter was left";
    EXPECT_EQ(stoppedRuns, 1);
    EXPECT_EQ(onceRuns, 1);
}

TEST_F(RoutineTest, TimeScaleStretchesScaledWaitsOnly) {
    int done = 0;
    auto scaled = [](int& done) -> engine::Routine {
        co_await engine::WaitForSeconds{1};
        done |= 1;
    };
    auto real = [](int& done) -> engine::Routine {
        co_await engine::WaitForSecondsRealtime{1};
        done |= 2;
    };
    engine.GetTime().timeScale = 0.5f;
    owner->StartCoroutine(scaled(done));
    owner->StartCoroutine(real(done));
    // Eleven steps make 1.1 s of real time but 0.55 s of scaled time, so done is 2; ten more bring
    // scaled time to 1.05 s and done to 3.
    for (int i = 0; i < 11; ++i) engine.Step(kTick);
    EXPECT_EQ(done, 2);
    for (int i = 0; i < 10; ++i) engine.Step(kTick);
    EXPECT_EQ(done, 3);
}

TEST_F(RoutineTest, EndedFramesAreKeptAndServeTheNextRoutines) {
    // A routine's frame goes back to the pool when it ends and the next one of its size takes it.
    int ticks = 0;
    const auto id = owner->StartCoroutine(Forever(ticks));
    const size_t pooledWhileRunning = engine::routine::PooledFrames();
    engine.Routines().Stop(id);
    EXPECT_EQ(engine::routine::PooledFrames(), pooledWhileRunning + 1);
    owner->StartCoroutine(Forever(ticks));
    EXPECT_EQ(engine::routine::PooledFrames(), pooledWhileRunning) << "the ended frame was taken again";
    // A routine with a child, run twice: the second run finds both frames in the pool and leaves it
    // as the first did.
    std::vector<std::string> log;
    size_t afterRun[2] = {};
    for (size_t& after : afterRun) {
        owner->StartCoroutine(Parent(log));
        // Parent ends on the fourth step after its start, so after five both its frame and the
        // child's are back in the pool.
        for (int i = 0; i < 5; ++i) engine.Step(kTick);
        EXPECT_EQ(log.back(), "parent after wait");
        after = engine::routine::PooledFrames();
    }
    EXPECT_EQ(afterRun[1], afterRun[0]);
}

}  // namespace
