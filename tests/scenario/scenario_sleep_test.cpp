// Students who sleep through the quiet part of a use change nothing about the game: the same seed
// plays the same way with sleeping allowed and forbidden. The sleep engages on a real campus, and the
// events that may change what sleepers wait for wake them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "foundation/EventManager.h"
#include "support/FilledSchool.h"
#include "support/TempDir.h"
#include "time/TimeManager.h"

namespace {

using Objects::Roles::Student;

struct Snapshot {
    bool loaded = false;
    int students = 0;
    int mostAsleep = 0;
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

const auto kNow = std::chrono::system_clock::time_point{std::chrono::hours(24 * 20000)};

// The built first campus with a student in 24 of its beds, the clock at nine in the morning.
bool MakeSchool(const std::filesystem::path& db) {
    auto first = FilledSchool::NewGame(db, 11);
    first->Engine().GetClock().SetNow(kNow);
    Ondo::Data::BuildWholeCampus();
    if (!FilledSchool::Load(first->Engine())) return false;
    BuiltCampus::FillBeds(24);
    // Timed uses and lessons, not only a night in bed.
    TimeManager::GetInstance()->SetHour(9);
    Ondo::Data::GameDataManager::instance().SaveGame();
    return true;
}

// A copy of that school, run for `hours`.
Snapshot Play(const std::filesystem::path& school, bool sleeping, double hours) {
    TempDir dir;
    const auto db = dir.Path() / "campus.db";
    std::filesystem::copy_file(school, db);
    Snapshot s;
    auto game = FilledSchool::NewGame(db, 11);
    game->Engine().GetClock().SetNow(kNow);  // no time away between the save and either run
    Student::RestAllowed() = sleeping;
    s.loaded = FilledSchool::Load(game->Engine());
    if (!s.loaded) return s;
    const double end = game->Engine().GetTime().time + hours * FilledSchool::kSecondsPerHour;
    while (game->Engine().GetTime().time < end) {
        game->Engine().Step(FilledSchool::kDt);
        int asleep = 0;
        for (Student* st : Registered()) asleep += st->IsAsleep();
        s.mostAsleep = std::max(s.mostAsleep, asleep);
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
        for (Student* st : Registered()) EXPECT_FALSE(st->IsAsleep()) << "a student slept through a level-up";
    }
    return s;
}

TEST(ScenarioSleep, TheSameSeedPlaysTheSameWithAndWithoutSleepingStudents) {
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
    EXPECT_GT(asleep.mostAsleep, asleep.students / 4) << "few students ever slept through a use";
    EXPECT_EQ(asleep.money, awake.money);
    EXPECT_EQ(asleep.places, awake.places);
    EXPECT_EQ(asleep.targets, awake.targets);
}

}  // namespace
