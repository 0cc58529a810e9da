// Roles who sleep through the quiet part of a use, a work cycle or a lesson change nothing about the
// game: the same seed plays the same way with sleeping allowed and forbidden. The sleep engages on a
// real campus, and the events that may change what sleepers wait for wake them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

#include "foundation/EventManager.h"
#include "roles/Teacher.h"
#include "roles/events/RE_GoToShangKe.h"
#include "roles/events/RE_StudentRoutine.h"
#include "roles/events/RoleEvent.h"
#include "roles/metaevents/MetaEvent.h"
#include "support/FilledSchool.h"
#include "support/TempDir.h"
#include "time/TimeManager.h"
#include "world/Item.h"

namespace {

using Objects::Roles::Role;
using Objects::Roles::Student;
using Objects::Roles::Teacher;
using Objects::Roles::Worker;

struct Snapshot {
    bool loaded = false;
    int students = 0;
    int mostAsleep = 0;
    int mostStaffAsleep = 0;
    int queueSleeps = 0;  // frames of students asleep waiting in a queue
    int headSleeps = 0;   // ... of them at the head of an item's queue, waiting for a point
    int checkSleeps = 0;  // frames of students asleep waiting for the staff's check
    int postSleeps = 0;   // frames of staff asleep at their post waiting for a customer
    int walkSleeps = 0;   // frames of students asleep on their walk, watched by their agent
    int staffWalkSleeps = 0;  // ... of staff and teachers
    float money = 0;
    std::vector<float> places;  // x and z of every role
    std::vector<uint32_t> targets;
};

std::vector<Student*> Registered() {
    std::vector<Student*> out;
    if (GameManager* gm = GameManager::GetInstance())
        if (const auto* list = gm->RoleDic.Get(Constant::RoleID::XueSheng))
            for (auto* r : *list)
                if (auto* s = dynamic_cast<Student*>(r); s && !s->IsDestroyed() && s->IsRegistered)
                    out.push_back(s);
    return out;
}

// Every staff member on the campus (teachers among them).
std::vector<Worker*> Staff() {
    std::vector<Worker*> out;
    if (GameManager* gm = GameManager::GetInstance())
        for (auto& [id, list] : gm->RoleDic)
            for (auto* r : list)
                if (auto* w = dynamic_cast<Worker*>(r); w && !w->IsDestroyed()) out.push_back(w);
    return out;
}

int CountAsleep() {
    int n = 0;
    for (Student* s : Registered()) n += s->IsAsleep();
    for (Worker* w : Staff()) n += w->IsAsleep();
    return n;
}

// At the head of the queue of the item it is to use.
bool HeadOfItemQueue(const Student& s) {
    GameManager* gm = GameManager::GetInstance();
    const Objects::Item* item = gm ? gm->GetItem(s.TargetUid) : nullptr;
    return item && !item->QueueSlots().empty() && item->IsFirstQueueRole(&s);
}

const auto kSleepClockNow = std::chrono::system_clock::time_point{std::chrono::hours(24 * 20000)};

// The built first campus with a student in 24 of its beds, the clock at nine in the morning.
bool MakeSchool(const std::filesystem::path& db) {
    auto first = FilledSchool::NewGame(db, 11);
    first->Engine().GetClock().SetNow(kSleepClockNow);
    Ondo::Data::BuildWholeCampus();
    if (!FilledSchool::Load(first->Engine())) return false;
    BuiltCampus::FillBeds(24);
    // Timed uses and lessons, not only a night in bed.
    TimeManager::GetInstance()->SetHour(9);
    Ondo::Data::GameDataManager::instance().SaveGame();
    return true;
}

// That school loaded again with sleeping allowed; null when either load fails.
std::unique_ptr<Game> SleepingSchool(const std::filesystem::path& db) {
    if (!MakeSchool(db)) return nullptr;
    auto game = FilledSchool::NewGame(db, 11);
    game->Engine().GetClock().SetNow(kSleepClockNow);
    Role::RestAllowed() = true;
    if (!FilledSchool::Load(game->Engine())) return nullptr;
    return game;
}

// A copy of that school, run for `hours`.
Snapshot Play(const std::filesystem::path& school, bool sleeping, double hours) {
    TempDir dir;
    const auto db = dir.Path() / "campus.db";
    std::filesystem::copy_file(school, db);
    Snapshot s;
    auto game = FilledSchool::NewGame(db, 11);
    game->Engine().GetClock().SetNow(kSleepClockNow);  // no time away between the save and either run
    Role::RestAllowed() = sleeping;
    s.loaded = FilledSchool::Load(game->Engine());
    if (!s.loaded) return s;
    const double end = game->Engine().GetTime().time + hours * FilledSchool::kSecondsPerHour;
    while (game->Engine().GetTime().time < end) {
        game->Engine().Step(FilledSchool::kDt);
        int asleep = 0;
        for (Student* st : Registered()) {
            asleep += st->IsAsleep();
            s.walkSleeps += st->IsWalkSleeping();
            const auto* me = st->m_CurrentRE ? st->m_CurrentRE->CurrentMetaEvent() : nullptr;
            if (!st->IsAsleep() || !me) continue;
            const auto* visit = dynamic_cast<const RE::RE_StudentRoutine*>(st->m_CurrentRE);
            const bool queueing = me->IsWaitingForOthers();
            s.queueSleeps += queueing;
            s.headSleeps += queueing && st->m_CurrentRE->CurMEName == RE::RE_StudentRoutine::UseItem &&
                            HeadOfItemQueue(*st);
            s.checkSleeps += visit && visit->WaitsForCheck();
        }
        s.mostAsleep = std::max(s.mostAsleep, asleep);
        int staffAsleep = 0;
        for (Worker* w : Staff()) {
            staffAsleep += w->IsAsleep();
            s.staffWalkSleeps += w->IsWalkSleeping();
            const auto* me = w->m_CurrentRE ? w->m_CurrentRE->CurrentMetaEvent() : nullptr;
            s.postSleeps += w->IsAsleep() && me && me->IsWaitingForOthers();
        }
        s.mostStaffAsleep = std::max(s.mostStaffAsleep, staffAsleep);
    }
    s.students = static_cast<int>(Registered().size());
    s.money = Ondo::Data::GameDataManager::instance().GetMoney();
    for (auto& [id, list] : GameManager::GetInstance()->RoleDic)
        for (auto* r : list) {
            if (r->IsDestroyed()) continue;
            s.places.push_back(r->GetNode()->Position().x);
            s.places.push_back(r->GetNode()->Position().z);
            s.targets.push_back(r->TargetUid);
        }
    if (sleeping) {
        // A level-up anywhere may shorten a use: nobody may sleep past it.
        EventManager::Get().OnItemLevelUp.BroadCastEvent(Constant::BuildingID::Dormitory, 0, 0, 0);
        EXPECT_EQ(CountAsleep(), 0) << "a role slept through a level-up";
    }
    return s;
}

TEST(ScenarioSleep, TheSameSeedPlaysTheSameWithAndWithoutSleepingRoles) {
    TempDir dir;
    const auto school = dir.Path() / "school.db";
    ASSERT_TRUE(MakeSchool(school));
    const double hours = 2;
    const Snapshot awake = Play(school, false, hours);
    const Snapshot asleep = Play(school, true, hours);
    ASSERT_TRUE(awake.loaded && asleep.loaded);
    EXPECT_GT(asleep.students, 0);
    EXPECT_EQ(asleep.students, awake.students);
    EXPECT_EQ(awake.mostAsleep, 0);
    EXPECT_EQ(awake.mostStaffAsleep, 0);
    EXPECT_GT(asleep.mostAsleep, asleep.students / 4) << "few students ever slept through a use";
    EXPECT_GT(asleep.mostStaffAsleep, 0) << "no staff member ever slept through a work cycle";
    EXPECT_GT(asleep.queueSleeps, 0) << "no student ever slept while waiting in a queue";
    EXPECT_GT(asleep.headSleeps, 0) << "no head of a queue ever slept while waiting for a point";
    EXPECT_GT(asleep.checkSleeps, 0) << "no student ever slept while waiting for the staff's check";
    EXPECT_GT(asleep.postSleeps, 0) << "no staff member ever slept at its post waiting for a customer";
    EXPECT_GT(asleep.walkSleeps, 0) << "no student ever slept on its walk";
    EXPECT_GT(asleep.staffWalkSleeps, 0) << "no staff member ever slept on its walk";
    EXPECT_EQ(asleep.money, awake.money);
    EXPECT_EQ(asleep.places, awake.places);
    EXPECT_EQ(asleep.targets, awake.targets);
}

// Runs frames until `ready` holds (at most `hours` of game time); false when it never did.
bool RunUntil(engine::Engine& e, const std::function<bool()>& ready, double hours) {
    const double end = e.GetTime().time + hours * FilledSchool::kSecondsPerHour;
    while (!ready()) {
        if (e.GetTime().time >= end) return false;
        e.Step(FilledSchool::kDt);
    }
    return true;
}

// The first staff member asleep: a teacher, or one of the others (only one who serves nobody with
// `servingNobody`).
Worker* FirstAsleep(bool teachers, bool servingNobody = false) {
    for (Worker* w : Staff())
        if (w->IsAsleep() && (dynamic_cast<Teacher*>(w) != nullptr) == teachers &&
            !(servingNobody && w->IsToStudentWork))
            return w;
    return nullptr;
}

TEST(ScenarioSleep, WhatConcernsASleeperWakesIt) {
    TempDir dir;
    auto game = SleepingSchool(dir.Path() / "campus.db");
    ASSERT_TRUE(game);
    engine::Engine& e = game->Engine();
    auto& ev = EventManager::Get();
    auto some = [] { return !Registered().empty() && FirstAsleep(false) && CountAsleep() > 1; };

    // Everything a sleeper may wait on, each time with students and staff asleep.
    struct Case {
        const char* what;
        std::function<void()> fire;
    };
    const Case cases[] = {
        {"the hour", [&] { ev.OnCheckBusiness.BroadCastEvent(); }},
        {"a level-up", [&] { ev.OnItemLevelUp.BroadCastEvent(Constant::BuildingID::Dormitory, 0, 0, 0); }},
        {"a hire", [&] { ev.OnGuYong.BroadCastEvent(Constant::RoleID::ChuShi, -1); }},
        {"a dismissal", [&] { ev.OnJieGu.BroadCastEvent(std::vector<int>{3}, -1); }},
        {"a build", [&] { ev.OnRoomCreate.BroadCastEvent(Constant::BuildingID::Dormitory, 0, 0); }},
        // The night skipped: the clock set on without an hour's tick.
        {"the clock set", [&] { TimeManager::GetInstance()->SetHourAndMinute(10, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(RunUntil(e, some, 1));
        c.fire();
        EXPECT_EQ(CountAsleep(), 0);
    }

    // A staff member taken off duty ends its cycle at the next check, not at the cycle's end.
    ASSERT_TRUE(RunUntil(e, [] { return FirstAsleep(false, true) != nullptr; }, 1));
    Worker* off = FirstAsleep(false, true);
    ASSERT_TRUE(off->Dismissal());
    EXPECT_FALSE(off->IsAsleep());
    const uint32_t post = off->RegisterPointUid;
    const double oneSecond = 1.0 / FilledSchool::kSecondsPerHour;
    ASSERT_TRUE(RunUntil(e, [&] { return off->IsDestroyed() || off->RegisterPointUid != post; }, oneSecond))
        << "the dismissed worker kept working";

    // A sleeper that goes away leaves nothing behind in the schedule.
    ASSERT_TRUE(RunUntil(e, [] { return FirstAsleep(false) != nullptr; }, 1));
    Worker* gone = FirstAsleep(false);
    const size_t held = e.Wakes().Size();
    e.DestroyImmediate(gone->GetNode());
    EXPECT_LT(e.Wakes().Size(), held);
    for (int i = 0; i < 600; ++i) e.Step(FilledSchool::kDt);  // the sanitizer build checks nothing reads it
}

// A teacher sleeps through the lesson; the end of the class hours wakes it and sends it back to its post.
TEST(ScenarioSleep, ATeacherSleepsThroughTheLessonUntilTheClassHoursEnd) {
    TempDir dir;
    auto game = SleepingSchool(dir.Path() / "campus.db");
    ASSERT_TRUE(game);
    engine::Engine& e = game->Engine();
    auto teaching = [] {
        Worker* t = FirstAsleep(true);
        return t && t->m_CurrentRE == static_cast<Teacher*>(t)->GoToShangKe();
    };
    ASSERT_TRUE(RunUntil(e, teaching, 2)) << "no teacher slept through a lesson";
    auto* teacher = static_cast<Teacher*>(FirstAsleep(true));
    // The first hour after the class hours: its window is shut.
    TimeManager* tm = TimeManager::GetInstance();
    int hour = tm->GetCurrentHour();
    while (teacher->IsClassWindowOpen()) tm->SetHourAndMinute(hour = (hour + 1) % 24, 0);
    EventManager::Get().OnCheckBusiness.BroadCastEvent();
    EXPECT_FALSE(teacher->IsAsleep());
    EXPECT_TRUE(RunUntil(e, [&] {
        return teacher->m_CurrentRE != teacher->GoToShangKe() ||
               teacher->GoToShangKe()->CurMEName != RE::RE_GoToShangKe::ShangKe;
    }, 0.05)) << "the lesson did not end";
}

}  // namespace
