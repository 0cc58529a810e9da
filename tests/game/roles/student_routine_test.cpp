/*
 * Takes a student through a visit to a room and checks how a use ends, where the student goes
 * next, what the visit pays and when it is over. VisitInRoom puts the student in the room and
 * Check lets the routine's periodic checks pass. Where a test moves the visit on by hand, it calls
 * OnExit on the current meta event and then MoveNextTarget. The table tests share one campus and
 * clock between their cases, so they remove the student before the next case begins.
 */
#include <string>
#include <vector>

#include "game/roles/student_fixture.h"

using namespace student_test;
using Constant::ItemID;
using Constant::RoomID;
using Cond = Constant::RoleEventItemConditionType;
using R = RE::RE_StudentRoutine;

using StudentRoutine = StudentTest;
using StudentRegistration = StudentTest;

TEST_F(StudentRoutine, EndConditionsAndTheirTimers) {
    // The desk's use takes 30 s, so 300 checks; the class room is open from 8 to 17.
    struct Case {
        const char* what;
        Cond condition;
        int hour;
        int checksStillUsing;  // after these the student still uses the desk
        // Counted from the start of the use like checksStillUsing, so only the difference is run
        // later: 302 - 299 leaves 3 more checks for own time.
        int checksDone;        // after these the use has completed (or the student is leaving)
        bool leaves;           // ends by leaving the room rather than by completing
        // Study is granted on completion only: the cases that leave the room end with 0 instead of
        // 10.
        float study;           // study afterwards
    };
    const Case cases[] = {
        {"own time", Cond::Self, 10, 299, 302, false, 10},
        {"study time", Cond::Study, 10, 299, 301, false, 10},
        {"sleep is over by day", Cond::SleepTime, 10, 0, 1, false, 10},
        {"no staff: waits 5 s while open", Cond::WaitWoker, 10, 50, 51, true, 0},
        {"no staff: leaves at once when closed", Cond::WaitWoker, 20, 0, 1, true, 0},
    };
    for (const auto& c : cases) {
        Row(RoomID::ClassicClassRoom).conditionType = static_cast<int>(c.condition);
        Clock().SetHourAndMinute(c.hour, 0);
        Student* s = MakeStudent();
        R* r = VisitInRoom(s, RoomID::ClassicClassRoom);
        ASSERT_TRUE(ActAtItem(r)) << c.what;
        auto* use = r->GetMetaEvent(R::UseItem);
        Check(r, c.checksStillUsing);
        EXPECT_EQ(r->CurMEName, R::UseItem) << c.what;
        EXPECT_FALSE(use->IsStepCompleted()) << c.what;
        Check(r, c.checksDone - c.checksStillUsing);
        if (c.leaves) {
            EXPECT_EQ(r->CurMEName, R::OutRoom) << c.what;
        } else {
            EXPECT_TRUE(use->IsStepCompleted()) << c.what;
        }
        EXPECT_FLOAT_EQ(s->property.Study, c.study) << c.what;
        // Timed uses keep the student until they are over.
        if (c.condition == Cond::Self || c.condition == Cond::Study) {
            EXPECT_FALSE(r->IsCanBreak()) << c.what;
        }
        // The next case uses the same room, so this student has to be gone at once, and the role
        // list must not keep an entry for a destroyed student.
        Engine().DestroyImmediate(s->GetNode());
        gm->RoleDic[Constant::RoleID::XueSheng].clear();
    }
}

// While the student is still at the first point, a check puts the next free one in WishTargetUid.
// MoveNextTarget then makes that wish the target and clears it, so the student goes on to the next
// use without leaving the room.
TEST_F(StudentRoutine, ACheckTargetUseEndsWhenThePointIsFreeAndGoesStraightThere) {
    auto& row = Row(RoomID::ClassicClassRoom);
    row.conditionType = static_cast<int>(Cond::CheckTarget);
    row.successTarget = static_cast<int>(ItemID::KeZhuo_CG);
    row.useCount = -1;
    Student* s = MakeStudent();
    R* r = VisitInRoom(s, RoomID::ClassicClassRoom);
    ASSERT_TRUE(ActAtItem(r));
    const uint32_t first = s->TargetUid;
    Check(r, 1);
    ASSERT_NE(s->WishTargetUid, 0u);
    const uint32_t wish = s->WishTargetUid;
    EXPECT_NE(wish, first);
    r->CurrentMetaEvent()->OnExit();
    r->MoveNextTarget();
    EXPECT_EQ(r->CurMEName, R::UseItem);
    EXPECT_EQ(s->TargetUid, wish);
    EXPECT_EQ(s->WishTargetUid, 0u);
}

// The start choice spends the row's only use, which is why useCount is already 0 after
// VisitInRoom. The room goes on counting the student while OutRoom runs, and RoleNum drops to 0
// only when the visit is completed.
TEST_F(StudentRoutine, AOnceARowIsChosenOncePerVisitAndTheNextVisitStartsAfresh) {
    Student* s = MakeStudent(true, BedPoint());
    R* r = VisitInRoom(s, RoomID::ClassicClassRoom);
    EXPECT_EQ(r->CurMEName, R::UseItem);
    EXPECT_EQ(r->UseItemDomains()[0].useCount, 0);
    // A second start choice finds nothing and follows the failure target: out of the room.
    r->CurrentMetaEvent()->OnExit();
    r->randomMultipleItemTarget();
    EXPECT_EQ(r->CurMEName, R::OutRoom);

    Objects::Room* room = r->TargetRoom();
    EXPECT_EQ(room->RoleNum, 1);
    r->CurrentMetaEvent()->OnExit();
    r->MoveNextTarget();  // a student with a bed ends the visit once out of the room
    EXPECT_TRUE(r->isCompleted);
    EXPECT_EQ(room->RoleNum, 0);
    // Marked as being in the room, the student starts the new visit with an item at once. The
    // count reads 0 again because StartEvent refilled it and its own start choice spent it.
    s->IsInRoom = true;
    r->StartEvent({});
    EXPECT_EQ(r->CurMEName, R::UseItem);
    EXPECT_EQ(r->UseItemDomains()[0].useCount, 0);
    EXPECT_EQ(room->RoleNum, 1);
}

TEST_F(StudentRoutine, ARoomKindWithoutEventTableEndsTheVisit) {
    Student* s = MakeStudent();
    R* r = VisitInRoom(s, RoomID::ToiletRoom);
    EXPECT_TRUE(r->isCompleted);
}

// The level of the one bed decides the outcome: at level 1 the student gets the bed's point and
// the school gains 100 (1000 to 1100), at level 0 nothing is paid, stored or broadcast. Both
// students leave the room, but only the registered one's visit ends there.
TEST_F(StudentRegistration, AtTheDeskWithAndWithoutAFreeBed) {
    struct Case {
        const char* what;
        int bedLevel;
        bool registered;
        float money;
        int broadcasts;
    };
    const Case cases[] = {
        {"a free bed: registers and pays", 1, true, 1100, 1},
        {"no bed: sent away", 0, false, 1000, 0},
    };
    for (const auto& c : cases) {
        Get<Objects::Item>("Dorm0/Room0/Bed0")->Lv = c.bedLevel;
        Data().GetData().money = 1000;
        // Created inside the loop, so it counts the broadcasts of this case alone.
        world_test::EventCount<> registered(EventManager::Get().OnStudentRegister);
        Student* s = MakeStudent();
        R* r = VisitInRoom(s, RoomID::RegisterRoom);
        ASSERT_EQ(r->CurMEName, R::UseItem) << c.what;
        EXPECT_EQ(s->TargetUid, PointUid("Reg0/Office/Desk", 1)) << c.what;
        r->CurrentMetaEvent()->OnExit();
        r->MoveNextTarget();  // end of the use
        EXPECT_EQ(s->IsRegistered, c.registered) << c.what;
        EXPECT_EQ(s->RegisterPointUid, c.registered ? BedPoint(0) : 0u) << c.what;
        EXPECT_FLOAT_EQ(Data().GetMoney(), c.money) << c.what;
        EXPECT_EQ(registered.n, c.broadcasts) << c.what;
        EXPECT_EQ(r->CurMEName, R::OutRoom) << c.what;
        // Out of the room, only the student without a bed walks on out of the school.
        r->CurrentMetaEvent()->OnExit();
        r->MoveNextTarget();
        EXPECT_EQ(r->CurMEName, c.registered ? R::OutRoom : R::OutSchool) << c.what;
        EXPECT_EQ(r->isCompleted, c.registered) << c.what;
        Engine().DestroyImmediate(s->GetNode());
        gm->RoleDic[Constant::RoleID::XueSheng].clear();
    }
}

// The plain earning is measured first and the buffed one compared with it, so the test does not
// depend on the room's actual figure. With a BuffValue of 2 both the money paid and the number
// shown must double.
TEST_F(StudentRoutine, AUsePaysTheRoomsEarningTimesTheMoneyBuffExceptAtRegistration) {
    Row(RoomID::ClassicClassRoom).addValueType = static_cast<int>(Constant::RoleEventItemAddValueType::Money);
    Student* s = MakeStudent(true, BedPoint());
    R* r = VisitInRoom(s, RoomID::ClassicClassRoom);
    ASSERT_TRUE(ActAtItem(r));
    std::vector<float> shown;
    auto h = EventManager::Get().OnShowObjUI.Subscribe(
        FHandler<engine::Node*, std::shared_ptr<ObjUIParameter>>::Make(
            this, "ui", [&](engine::Node*, std::shared_ptr<ObjUIParameter> p) {
                // The event carries other kinds of parameters too, so the cast keeps only the
                // money numbers.
                if (auto* m = dynamic_cast<MoneyNumParameter*>(p.get())) shown.push_back(m->_value);
            }));
    float before = Data().GetMoney();
    r->addVaule();
    const float plain = Data().GetMoney() - before;
    EXPECT_GT(plain, 0);

    auto* teaching = Get<Objects::Building>("Teach0");
    teaching->IsBuffed = true;
    teaching->BuffType = Constant::SpecialAwardType::MoneyBuff;
    teaching->BuffValue = 2;
    before = Data().GetMoney();
    r->addVaule();
    EXPECT_FLOAT_EQ(Data().GetMoney() - before, 2 * plain);
    EXPECT_EQ(shown, (std::vector<float>{plain, 2 * plain}));
    EXPECT_FLOAT_EQ(s->property.Study, 0);  // money only

    // At registration the fee is only shown; Register pays it.
    Row(RoomID::RegisterRoom).addValueType = static_cast<int>(Constant::RoleEventItemAddValueType::Money);
    Student* applicant = MakeStudent();
    R* reg = VisitInRoom(applicant, RoomID::RegisterRoom);
    before = Data().GetMoney();
    reg->addVaule();
    // The handler writes to the local vector, so it is released before that vector goes away.
    h->Release();
    EXPECT_FLOAT_EQ(Data().GetMoney(), before);
    EXPECT_FLOAT_EQ(shown.back(), Constant::Config::STUDENT_RUXUE_MONEY);
}
