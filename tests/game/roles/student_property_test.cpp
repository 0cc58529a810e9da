/*
 * Checks how a student's properties drive its buffs, gains, hourly losses and choice of room.
 * Properties run from 0 to 200, and a new student has 140 in each except study, which starts at 0.
 * Tests write a property directly and then call the step under test, because buffs and rankings
 * are worked out by CheckBuff and CheckEventPriority and not by the write itself. Buffs feed back
 * into the numbers: they scale gains and double the hourly loss.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/roles/student_fixture.h"

using namespace student_test;
using Constant::RoomType;

using StudentBuffs = StudentTest;
using StudentGains = StudentTest;
using StudentDecay = StudentTest;
using StudentRanking = StudentTest;

// The cases sit on both sides of the limits: clean brings the bad buff at 40 but not at 41, and
// the good one at 160 but not at 159. Mood and health have a second, critical buff at 0 that comes
// on top of the bad one.
TEST_F(StudentBuffs, ThresholdsAddAndRemoveThePropertysBuffs) {
    struct Case {
        PN name;
        float value;
        std::vector<Buff> has, hasNot;
    };
    const Case cases[] = {
        {PN::Clean, 40, {Buff::LaTa}, {Buff::GanJing}},
        {PN::Clean, 41, {}, {Buff::LaTa, Buff::GanJing}},
        {PN::Clean, 159, {}, {Buff::LaTa, Buff::GanJing}},
        {PN::Clean, 160, {Buff::GanJing}, {Buff::LaTa}},
        {PN::Satiety, 10, {Buff::JiE}, {Buff::BaoShi}},
        {PN::Satiety, 200, {Buff::BaoShi}, {Buff::JiE}},
        {PN::Mood, 0, {Buff::JuSang, Buff::BengKui}, {Buff::YuYue}},
        {PN::Mood, 1, {Buff::JuSang}, {Buff::BengKui}},
        {PN::Health, 0, {Buff::ShengBing, Buff::ZhongBing}, {Buff::JianKang}},
        {PN::Health, 170, {Buff::JianKang}, {Buff::ShengBing, Buff::ZhongBing}},
    };
    Student* s = MakeStudent();
    for (const auto& c : cases) {
        // At the default values no threshold is met, so this check drops whatever buffs the case
        // before left behind.
        s->property = Student::Property::Default();
        s->CheckBuff();  // from a clean slate of no buffs
        *s->property.Get(c.name) = c.value;
        s->CheckBuff();
        for (Buff b : c.has) EXPECT_TRUE(s->HasBuff(b)) << Constant::Name(c.name) << "=" << c.value;
        for (Buff b : c.hasNot) EXPECT_FALSE(s->HasBuff(b)) << Constant::Name(c.name) << "=" << c.value;
    }
}

TEST_F(StudentBuffs, AWeakestPropertyBelow100AsksForAFace) {
    Student* s = MakeStudent();
    std::vector<std::shared_ptr<ObjUIParameter>> shown;
    auto h = EventManager::Get().OnShowObjUI.Subscribe(
        FHandler<engine::Node*, std::shared_ptr<ObjUIParameter>>::Make(
            this, "ui", [&](engine::Node*, std::shared_ptr<ObjUIParameter> p) { shown.push_back(p); }));
    // Study is 0 here and still no face is asked for, so study does not count when the weakest
    // property is sought.
    s->CheckBuff();
    EXPECT_TRUE(shown.empty());
    // Two properties are below 100, yet only one face may be shown, and it is for mood at 30.
    s->property.Satiety = 99;
    s->property.Mood = 30;  // the weakest decides
    s->CheckBuff();
    h->Release();
    ASSERT_EQ(shown.size(), 1u);
    auto* face = dynamic_cast<ExpressionParameter*>(shown[0].get());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->Student, s);
    EXPECT_EQ(face->_propertyName, PN::Mood);
}

// Each good buff that counts for the property adds a tenth of the gain and each bad one takes a
// tenth, summed before the result is cut to 0..200. Study with two bad buffs and one good gains 10
// * 0.9 = 9, so 50 becomes 59. Clean at 190 would reach 212 and stops at 200.
TEST_F(StudentGains, BuffsScaleGainsAndResultsStayInRange) {
    struct Case {
        const char* what;
        std::vector<Buff> buffs;
        PN name;
        float start, gain, expected;
    };
    const Case cases[] = {
        {"plain", {}, PN::Clean, 100, 20, 120},
        {"bad buff takes a tenth", {Buff::LaTa}, PN::Clean, 100, 20, 118},
        {"good buff adds a tenth", {Buff::GanJing}, PN::Clean, 100, 20, 122},
        {"capped at 200", {Buff::GanJing}, PN::Clean, 190, 20, 200},
        {"a loss ignores buffs and floors at 0", {Buff::GanJing}, PN::Clean, 20, -30, 0},
        {"health counts the critical buff", {Buff::ZhongBing}, PN::Health, 0, 10, 9},
        {"study counts mood and health", {Buff::YuYue, Buff::JianKang}, PN::Study, 0, 10, 12},
        {"study loses to both bad ones", {Buff::JuSang, Buff::ZhongBing, Buff::YuYue}, PN::Study, 50, 10, 59},
    };
    Student* s = MakeStudent();
    for (const auto& c : cases) {
        while (!s->Buffs().empty()) s->removeBuff(s->Buffs().front());
        // The buffs are put on by hand and CheckBuff is not called, so a case can pair a buff with
        // a value that would not bring it.
        for (Buff b : c.buffs) s->addBuff(b);
        *s->property.Get(c.name) = c.start;
        s->PropertyAddByItem(c.name, c.gain);
        EXPECT_FLOAT_EQ(s->property.Value(c.name), c.expected) << c.what;
    }
}

TEST_F(StudentGains, AnItemGivesItsValuePlusTheBuildingsPropertyBuff) {
    Student* s = MakeStudent();
    // The item is named by the uid of one of its points, the same way a student holds its place.
    const uint32_t desk = PointUid("Teach0/Class0/Desk0", 0);
    s->PropertyAddByItem(desk);
    EXPECT_FLOAT_EQ(s->property.Study, 10);

    auto* teaching = Get<Objects::Building>("Teach0");
    teaching->IsBuffed = true;
    teaching->BuffType = Constant::SpecialAwardType::StudyBuff;
    // The building's value is added to the item's own: 10 + 5 = 15 takes study from 10 to 25. With
    // the buff turned to clean, the desk gives its plain 10 again, making 35, and clean stays at
    // 140.
    teaching->BuffValue = 5;
    s->PropertyAddByItem(desk);
    EXPECT_FLOAT_EQ(s->property.Study, 25);
    // A buff for a property the item does not give adds nothing.
    teaching->BuffType = Constant::SpecialAwardType::CleanBuff;
    s->PropertyAddByItem(desk);
    EXPECT_FLOAT_EQ(s->property.Study, 35);
    EXPECT_FLOAT_EQ(s->property.Clean, 140);

    s->PropertyAddByItem(PointUid("Teach0/Class0/Desk2", 0));  // not bought
    EXPECT_FLOAT_EQ(s->property.Study, 35);
}

// Clean and mood lose 2, from 140 to 138. Satiety loses 4 because of its bad buff, from 30 to 26.
// Health at 1 stops at 0, and study does not decay.
TEST_F(StudentDecay, EachHourTakesTwoOrFourWithTheBadBuffAndSaves) {
    Student* s = MakeStudent(true, BedPoint());
    s->property.Satiety = 30;  // hungry: JiE
    s->property.Health = 1;
    s->property.Study = 50;
    s->CheckBuff();
    ASSERT_TRUE(s->HasBuff(Buff::JiE));
    // The first call gives the hourly handler and the second runs it.
    TimeManager::StudentsHourly()();
    EXPECT_FLOAT_EQ(s->property.Clean, 138);
    EXPECT_FLOAT_EQ(s->property.Satiety, 26);
    EXPECT_FLOAT_EQ(s->property.Mood, 138);
    EXPECT_FLOAT_EQ(s->property.Health, 0);
    EXPECT_FLOAT_EQ(s->property.Study, 50);
    // The critical buff comes with health reaching 0 in this same hour, so buffs are worked out
    // again after the loss.
    EXPECT_TRUE(s->HasBuff(Buff::ZhongBing));
    const auto& records = Data().GetMapData().students;
    // No record was written before the hour, so the hourly step itself must save the student.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].registerUid, BedPoint());
    EXPECT_EQ(records[0].property, (std::vector<float>{138, 26, 138, 0, 50}));

    // Applicants do not decay.
    Student* applicant = MakeStudent();
    TimeManager::StudentsHourly()();
    EXPECT_FLOAT_EQ(applicant->property.Clean, 140);
}

TEST_F(StudentDecay, HourLimitCoolDownRunsDownHourly) {
    Config().StudentActivity.Get(RoomType::JiaoShi)->roomLimitType = 3;
    Student* s = MakeStudent(true, BedPoint());
    s->LimitDic()[RoomType::JiaoShi] = Student::kHourLimitHours;
    s->LimitDic()[RoomType::SuShe] = 2;  // not an HourLimit kind: left alone
    // Four hours are enough to use up the wait, and the count then rests at 0 rather than going
    // negative.
    for (int h = 0; h < 4; ++h) s->PropertyReduceByHour();
    EXPECT_EQ(s->LimitDic()[RoomType::JiaoShi], 0);
    EXPECT_EQ(s->LimitDic()[RoomType::SuShe], 2);
}

namespace {
// Keeps the list's order, so one comparison checks both the order and the shifted priorities.
std::vector<std::pair<RoomType, int>> Ranks(const Student& s) {
    std::vector<std::pair<RoomType, int>> out;
    for (const auto& d : s.PriorityList()) out.emplace_back(d.RoomType, d.Priority);
    return out;
}
}  // namespace

TEST_F(StudentRanking, WeakPropertiesFirstAndStrongOnesLastDuringClasses) {
    using R = std::vector<std::pair<RoomType, int>>;
    // A shift is 500 either way: the dormitory's 20 becomes 520 when its mood is the strongest
    // property in class hours, and -480 when its health is the weakest. After classes the weakest
    // goes first even at 120, while in class hours it has to be below 100. In the third case clean
    // is the weakest at 140, but its room kind is not built, so the table's order stands.
    struct Case {
        const char* what;
        int hour;
        PN name;
        float value;
        R expected;
    };
    // Class 30 (study), dormitory 20 (health, mood); the toilet kind is not built.
    const Case cases[] = {
        {"all fine in class hours: the table",
         10,
         PN::Clean,
         140,
         {{RoomType::SuShe, 20}, {RoomType::JiaoShi, 30}}},
        {"the strongest goes last in class hours",
         10,
         PN::Mood,
         150,
         {{RoomType::JiaoShi, 30}, {RoomType::SuShe, 520}}},
        {"after classes the weakest counts, here clean",
         20,
         PN::Mood,
         150,
         {{RoomType::SuShe, 20}, {RoomType::JiaoShi, 30}}},
        {"after classes a weak health goes first",
         20,
         PN::Health,
         120,
         {{RoomType::SuShe, -480}, {RoomType::JiaoShi, 30}}},
        {"below 100 the weakest goes first in class hours too",
         10,
         PN::Health,
         50,
         {{RoomType::SuShe, -480}, {RoomType::JiaoShi, 30}}},
    };
    Student* s = MakeStudent(true, BedPoint());
    for (const auto& c : cases) {
        Clock().SetHourAndMinute(c.hour, 0);
        s->property = Student::Property::Default();
        *s->property.Get(c.name) = c.value;
        s->CheckEventPriority();
        EXPECT_EQ(Ranks(*s), c.expected) << c.what;
    }
    // An applicant also ranks the registration office.
    Student* applicant = MakeStudent();
    // The office's priority of 0 puts it ahead of the dormitory and the class, so an applicant
    // registers first.
    applicant->CheckEventPriority();
    ASSERT_FALSE(applicant->PriorityList().empty());
    EXPECT_EQ(applicant->PriorityList().front().RoomType, RoomType::BaoDaoShi);
}

TEST_F(StudentRanking, EqualPrioritiesComeInEitherOrder) {
    // This equals the dormitory's priority, and with default properties in class hours no shift
    // separates the two.
    Config().StudentActivity.Get(RoomType::JiaoShi)->priority = 20;
    Student* s = MakeStudent(true, BedPoint());
    std::set<RoomType> firsts;
    // If both orders are equally likely, 40 rankings that agree have a chance of one in 2^39, so
    // the test does not depend on luck in practice.
    for (int i = 0; i < 40; ++i) {
        s->CheckEventPriority();
        firsts.insert(s->PriorityList().front().RoomType);
    }
    EXPECT_EQ(firsts.size(), 2u);
}
