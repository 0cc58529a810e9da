/*
 * Follows registered students to the end of their stay, by graduating or dropping out, and through
 * the wait between visits to an hour-limited room. Each test sets the deciding value by hand,
 * steps the game and checks the outcome. Leaving has to show in several places at once: the
 * student, the save's list, the money, the broadcast and the next event.
 */
#include "game/roles/student_fixture.h"
#include "roles/events/RE_Leave.h"

using namespace student_test;

using StudentLife = StudentTest;

namespace {
// Writes the student's save record, so that leaving has a record to remove.
Student* Resident(Student* s) {
    TimeManager::IsInit() = true;
    s->updateSaveData();
    return s;
}
}  // namespace

TEST_F(StudentLife, StudyAtTheMaximumGraduatesInTheSameFrame) {
    Student* s = MakeStudent(true, BedPoint());
    TimeManager::IsInit() = true;
    s->updateSaveData();
    ASSERT_EQ(Data().GetMapData().students.size(), 1u);
    Data().GetData().money = 1000;
    const int graduates = Data().GetMapData().graduationNum;
    world_test::EventCount<> biYe(EventManager::Get().OnStudentBiYe);
    // 200 is the top of the range. One frame must do everything: end the registration, free the
    // bed and pay 500, taking 1000 to 1500.
    s->property.Study = 200;
    Step();
    EXPECT_FALSE(s->IsRegistered);
    EXPECT_EQ(s->RegisterPointUid, 0u);
    EXPECT_FLOAT_EQ(Data().GetMoney(), 1500);
    EXPECT_TRUE(Data().GetMapData().students.empty());
    EXPECT_EQ(Data().GetMapData().graduationNum, graduates + 1);
    EXPECT_EQ(biYe.n, 1);
    EXPECT_EQ(s->m_CurrentRE->_nextEvent, static_cast<RE::RoleEvent*>(s->Leave()));
}

TEST_F(StudentLife, FourMinutesWithoutMoodDropsOutAndAGainInBetweenResets) {
    Student* s = Resident(MakeStudent(true, BedPoint()));
    Data().GetData().money = 1000;
    world_test::EventCount<> tuiXue(EventManager::Get().OnStudentTuiXue);
    s->property.Mood = 0;
    // One frame of 121 seconds, about half of the 240 allowed. The gain then clears the count:
    // without that, the next 121 would make 242 and end the stay too early. Counted from zero, 121
    // keeps the student and 121 + 120 = 241 does not.
    Step(1, 121);
    s->property.Mood = 5;  // one gain
    Step();
    EXPECT_FLOAT_EQ(s->DeadCutDown(), 0);
    s->property.Mood = 0;
    Step(1, 121);
    EXPECT_TRUE(s->IsRegistered);
    Step(1, 120);
    EXPECT_FALSE(s->IsRegistered);
    EXPECT_EQ(tuiXue.n, 1);
    EXPECT_FLOAT_EQ(Data().GetMoney(), 1000 - Student::kTuiXueMoney);
    EXPECT_TRUE(Data().GetMapData().students.empty());
    EXPECT_EQ(s->m_CurrentRE->_nextEvent, static_cast<RE::RoleEvent*>(s->Leave()));
    // A student who has left pays nothing more.
    s->tuiXue();
    EXPECT_EQ(tuiXue.n, 1);
}

TEST_F(StudentLife, AnHourLimitKindIsFreeUntilItsFirstVisitThenWaitsForItsCoolDown) {
    auto* row = Config().StudentActivity.Get(Constant::RoomType::JiaoShi);
    row->roomLimitType = static_cast<int>(Constant::StudentActivityLimitType::HourLimit);
    row->priority = -1000;  // always ranked first
    Student* s = Resident(MakeStudent(true, BedPoint()));
    Step();
    struct Case {
        const char* what;
        int entry;  // -1: never visited
        bool visits;
    };
    const Case cases[] = {
        {"never visited", -1, true},
        {"cooled down", 0, true},
        {"still cooling down", 2, false},
    };
    for (const auto& c : cases) {
        // One student serves each case, so the target and the kept waits are cleared first.
        // Otherwise a classroom target left by the case before would pass for a new choice.
        s->TargetRoomId = Constant::RoomID::BedRoom;
        s->LimitDic().clear();
        if (c.entry >= 0) s->LimitDic()[Constant::RoomType::JiaoShi] = c.entry;
        s->CheckEventPriority();
        // The kind stays first in the ranking even while it cools down; the wait is applied when
        // the student picks from the list.
        ASSERT_EQ(s->PriorityList().front().RoomType, Constant::RoomType::JiaoShi);
        Step(2);
        EXPECT_EQ(s->TargetRoomId == Constant::RoomID::ClassicClassRoom, c.visits) << c.what;
    }
}
