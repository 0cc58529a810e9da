// A student acting at an item whose end is a clock sleeps through the frames before that clock acts:
// the count of quiet frames must be the one the frame-by-frame checks reach, and the skipped frames
// must run on to the same timer values. Any other use sleeps up to its next check, for the same reasons.
#include <gtest/gtest.h>

#include "game/roles/student_fixture.h"

namespace student_test {
namespace {

using Cond = Constant::RoleEventItemConditionType;
using Constant::RoomID;
using R = RE::RE_StudentRoutine;

class StudentRest : public StudentTest {};

// The routine's own frame update, one frame of `dt` at a time, until the use's step completes.
uint64_t FramesUntilDone(engine::Engine& e, R* r, float dt) {
    e.GetTime().deltaTime = dt;
    auto* use = r->GetMetaEvent(R::UseItem);
    for (uint64_t frame = 0; frame < 100000; ++frame) {
        r->OnUpdate();
        if (use->IsStepCompleted() || r->CurMEName != R::UseItem) return frame;
    }
    return UINT64_MAX;
}

struct QuietCase {
    const char* what;
    Cond condition;
    float dt;
};

class StudentQuietUse : public StudentTest, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(StudentQuietUse, TheQuietFramesAreTheFramesTheChecksTakeAndCatchingUpLeavesTheSameClock) {
    const QuietCase& c = GetParam();
    Row(RoomID::ClassicClassRoom).conditionType = static_cast<int>(c.condition);
    // The same use twice: checked frame by frame, then slept through and caught up.
    uint64_t quiet = 0;
    for (bool caughtUp : {false, true}) {
        Student* st = MakeStudent();
        R* r = VisitInRoom(st, RoomID::ClassicClassRoom);
        ASSERT_TRUE(ActAtItem(r));
        if (!caughtUp) {
            EXPECT_LT(static_cast<float>(r->QuietFrames(c.dt)) * c.dt, R::CHECK_INTERVAL + c.dt)
                << "the head display is still to show: asleep up to the first check at most";
        }
        Check(r, 1);
        ASSERT_TRUE(r->InQuietUse());
        if (!caughtUp) {
            quiet = r->QuietFrames(c.dt);
            EXPECT_GT(quiet, 0u);
            EXPECT_EQ(FramesUntilDone(Engine(), r, c.dt), quiet) << "the use ends after the quiet frames";
        } else {
            r->CatchUpQuiet(quiet, c.dt);
            EXPECT_FALSE(r->GetMetaEvent(R::UseItem)->IsStepCompleted()) << "catching up never ends it";
            EXPECT_EQ(FramesUntilDone(Engine(), r, c.dt), 0u) << "the next frame ends it";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Clocks, StudentQuietUse,
                         ::testing::Values(QuietCase{"own time, 60 frames a second", Cond::Self, 1.f / 60},
                                           QuietCase{"own time, sped up four times", Cond::Self, 4.f / 60},
                                           QuietCase{"own time in long frames", Cond::Self, 0.35f},
                                           QuietCase{"study time", Cond::Study, 1.f / 60},
                                           QuietCase{"study time, sped up", Cond::Study, 4.f / 60}));

TEST_F(StudentRest, ANightInBedIsQuietUntilTheHourEndsIt) {
    Row(RoomID::ClassicClassRoom).conditionType = static_cast<int>(Cond::SleepTime);
    Clock().SetHourAndMinute(23, 0);
    Student* s = MakeStudent();
    R* r = VisitInRoom(s, RoomID::ClassicClassRoom);
    ASSERT_TRUE(ActAtItem(r));
    EXPECT_GT(r->QuietFrames(1.f / 60), 1000u) << "the night lasts until the hour wakes the student";
    Clock().SetHourAndMinute(7, 0);
    EXPECT_LT(static_cast<float>(r->QuietFrames(1.f / 60)) / 60, R::CHECK_INTERVAL + 1.f / 60)
        << "by day the next check gets the student up";
}

TEST_F(StudentRest, OnlyAUseWhoseEndIsAClockIsQuiet) {
    const Cond others[] = {Cond::CheckTarget, Cond::WaitWoker};
    for (Cond c : others) {
        Row(RoomID::ClassicClassRoom).conditionType = static_cast<int>(c);
        Student* s = MakeStudent();
        R* r = VisitInRoom(s, RoomID::ClassicClassRoom);
        ASSERT_TRUE(ActAtItem(r));
        Check(r, 1);
        EXPECT_FALSE(r->InQuietUse()) << static_cast<int>(c);
        EXPECT_LT(static_cast<float>(r->QuietFrames(1.f / 60)) / 60, R::CHECK_INTERVAL + 1.f / 60)
            << "past the next check";
        Engine().DestroyImmediate(s->GetNode());
        gm->RoleDic[Constant::RoleID::XueSheng].clear();
    }
}

// The routine's own frame update, one frame of `dt` at a time, until a check acts: the wait runs on,
// the step completes or the student leaves the item.
uint64_t FramesUntilACheckActs(engine::Engine& e, R* r, float dt) {
    e.GetTime().deltaTime = dt;
    auto* use = r->GetMetaEvent(R::UseItem);
    const float wait = r->waitTimer;
    for (uint64_t frame = 0; frame < 100000; ++frame) {
        r->OnUpdate();
        if (r->waitTimer != wait || use->IsStepCompleted() || r->CurMEName != R::UseItem) return frame;
    }
    return UINT64_MAX;
}

struct CheckCase {
    const char* what;
    Cond condition;
    int hour;
    float dt;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.what;
}

class StudentUseToTheNextCheck : public StudentTest, public ::testing::WithParamInterface<CheckCase> {};

// A use whose end may come at any check (a point of the next item free, the staff there, the morning)
// sleeps up to that check and no further; caught up, the check falls in the next frame.
TEST_P(StudentUseToTheNextCheck, TheQuietFramesEndAtTheNextCheckAndCatchingUpKeepsIt) {
    const CheckCase& c = GetParam();
    Row(RoomID::ClassicClassRoom).conditionType = static_cast<int>(c.condition);
    Clock().SetHourAndMinute(c.hour, 0);
    uint64_t quiet = 0;
    for (bool caughtUp : {false, true}) {
        Student* st = MakeStudent();
        R* r = VisitInRoom(st, RoomID::ClassicClassRoom);
        ASSERT_TRUE(ActAtItem(r));
        if (!caughtUp) {
            quiet = r->QuietFrames(c.dt);
            EXPECT_EQ(FramesUntilACheckActs(Engine(), r, c.dt), quiet);
        } else {
            r->CatchUpQuiet(quiet, c.dt);
            EXPECT_EQ(FramesUntilACheckActs(Engine(), r, c.dt), 0u);
        }
        Engine().DestroyImmediate(st->GetNode());
        gm->RoleDic[Constant::RoleID::XueSheng].clear();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Checks, StudentUseToTheNextCheck,
    ::testing::Values(CheckCase{"a point of the next item", Cond::CheckTarget, 10, 1.f / 60},
                      CheckCase{"a point of the next item, sped up", Cond::CheckTarget, 10, 4.f / 60},
                      CheckCase{"the staff's check, nobody at the post", Cond::WaitWoker, 10, 1.f / 60},
                      CheckCase{"the staff's check in long frames", Cond::WaitWoker, 10, 0.35f},
                      CheckCase{"the morning after a night in bed", Cond::SleepTime, 7, 1.f / 60}));

}  // namespace
}  // namespace student_test
