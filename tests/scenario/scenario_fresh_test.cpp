// A new player's school, and the hooks that keep a running game in step with what the player builds.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/anim/Animator.h"
#include "foundation/EventManager.h"
#include "roles/Teacher.h"
#include "roles/events/RE_StudentRoutine.h"
#include "roles/events/RoleEvent.h"
#include "roles/metaevents/MetaEvent.h"
#include "scenario/ScenarioFixture.h"
#include "world/Building.h"
#include "world/Item.h"
#include "world/Room.h"

namespace scenario {
namespace {

using Objects::Roles::Role;

// Where each role has stood still, and for how long, outside sleep, work and class.
struct StandStill {
    struct Spell {
        engine::Vec3 at;
        double since = 0;
    };
    std::map<const Role*, Spell> spells;
    double longest = 0;
    std::string who;

    // Sleeping, sitting in class, teaching and using any item is acting at an item; a worker on duty
    // at its post may stand and wait for students.
    static bool Busy(const Role& r) {
        const auto* re = r.m_CurrentRE;
        const auto* me = re ? re->CurrentMetaEvent() : nullptr;
        if (me && me->IsActing) return true;
        const auto* w = dynamic_cast<const Worker*>(&r);
        return w && w->IsWorking && w->IsInPosition;
    }

    void Check(ScenarioGame& g) {
        const double now = g.Engine().GetTime().time;
        // A role that left may have its address taken by a newcomer: forget the ones gone.
        std::map<const Role*, Spell> present;
        for (auto* base : g.AllRoles()) {
            auto* r = dynamic_cast<Role*>(base);
            if (!r) continue;
            auto old = spells.find(r);
            Spell& s = present[r] = old != spells.end() ? old->second : Spell{r->Position(), now};
            if (Busy(*r) || engine::Vec3::Distance(r->Position(), s.at) > 1) {
                s = {r->Position(), now};
                continue;
            }
            if (now - s.since > longest) {
                longest = now - s.since;
                const auto* me = r->m_CurrentRE ? r->m_CurrentRE->CurrentMetaEvent() : nullptr;
                who = r->GetNode()->Name() + " (" + (me ? me->KindName() : "no meta event") + ", target " +
                      std::to_string(r->TargetUid) + ")";
            }
        }
        spells = std::move(present);
    }
};

TEST(ScenarioFresh, NobodyWaitsInOnePlaceForHoursOnANewSchool) {
    ScenarioGame g(":memory:", 1);
    ASSERT_TRUE(g.Load());
    StandStill watch;
    g.RunHours(72, [&] { watch.Check(g); });
    EXPECT_LE(watch.longest, 2 * kSecondsPerHour)
        << watch.who << " stood in one place for " << watch.longest / kSecondsPerHour << " game hours";
}

// Between two visits a student is without a running visit only for a moment, classes included: a
// class that ends after the next class began starts that next class.
TEST(ScenarioFresh, AStudentBetweenVisitsStartsTheNextOne) {
    ScenarioGame g;
    g.BuildCampus();
    ASSERT_TRUE(g.Load());
    std::map<const Student*, double> idleSince;
    double longest = 0;
    std::string who;
    g.RunHours(30, [&] {
        const double now = g.Engine().GetTime().time;
        for (Student* s : g.Registered()) {
            const RE::RoleEvent* re = s->m_CurrentRE;
            if (!re || !re->isCompleted || re != static_cast<RE::RoleEvent*>(s->Routine())) {
                idleSince.erase(s);
                continue;
            }
            const double since = idleSince.try_emplace(s, now).first->second;
            if (now - since > longest) {
                longest = now - since;
                who = s->GetNode()->Name() + " at " + std::to_string(g.Hour()) + ":" +
                      std::to_string(TimeManager::GetInstance()->GetCurrentMinute());
            }
        }
    });
    EXPECT_LE(longest, 10 * kSecondsPerHour / 60)
        << who << " was without a visit for " << longest * 60 / kSecondsPerHour << " game minutes";
}

// The staff check after a level change runs in the game: a new office desk gets its teacher at once.
TEST(ScenarioFresh, ANewPostGetsItsAutomaticStaffWithoutARestart) {
    ScenarioGame g;
    g.BuildCampus();
    // One desk of the teachers' office is not bought yet, and nobody is hired for it.
    Ondo::Data::BuildingData* teaching = nullptr;
    int roomIdx = -1, itemIdx = -1;
    for (auto& b : g.Data().GetMapData().buildings) {
        if (b.id != static_cast<int>(BuildingID::Office) || !b.isBuilt) continue;
        for (size_t r = 0; r < b.rooms.size() && itemIdx < 0; ++r)
            for (size_t i = 0; i < b.rooms[r].items.size(); ++i)
                if (b.rooms[r].items[i].id == static_cast<int>(Constant::ItemID::GongWei)) {
                    b.rooms[r].items[i].Lv = 0;
                    roomIdx = static_cast<int>(r);
                    itemIdx = static_cast<int>(i);
                    break;
                }
        teaching = &b;
        break;
    }
    ASSERT_NE(teaching, nullptr);
    ASSERT_GE(itemIdx, 0);
    auto teachers = [&] {
        return std::count(teaching->workers.begin(), teaching->workers.end(),
                          static_cast<int>(RoleID::LaoShi));
    };
    auto& workers = teaching->workers;
    workers.erase(std::find(workers.begin(), workers.end(), static_cast<int>(RoleID::LaoShi)));
    ASSERT_TRUE(g.Data().SaveGame());
    ASSERT_TRUE(g.Load());
    teaching = g.Data().GetBuildingData(BuildingID::Office, 0);
    ASSERT_NE(teaching, nullptr);
    const auto before = teachers();

    EventManager::Get().OnItemLevelUp.BroadCastEvent(BuildingID::Office, 0, roomIdx, itemIdx);
    EXPECT_EQ(teachers(), before + 1);
}

// The clock's doors move in the running game: open in business, shut at night with nobody inside.
TEST(ScenarioFresh, DoorsOpenAndShutWithTheSchedule) {
    ScenarioGame g(":memory:", 1);
    ASSERT_TRUE(g.Load());
    Objects::Room* reg = nullptr;
    for (auto* room : GameManager::GetInstance()->GetRooms())
        if (room->id == Constant::RoomID::RegisterRoom && room->IsBuilt) reg = room;
    ASSERT_NE(reg, nullptr);
    engine::Node* door = reg->GetNode()->Find(TimeManager::DoorPath);
    ASSERT_NE(door, nullptr) << "the registration room has no door";
    auto* tm = TimeManager::GetInstance();
    auto opening = [&] {
        auto* anim = door->GetComponentInChildren<engine::anim::Animator>(true);
        return anim && anim->GetBool(TimeManager::Opening);
    };
    struct Case {
        int hour;
        bool open;
    } cases[] = {{12, true}, {3, false}, {6, true}};  // registration is open 7~21, doors an hour either side
    for (const auto& c : cases) {
        reg->RoleNum = 0;
        tm->SetHourAndMinute(c.hour, 0);
        tm->CheckDoor();
        EXPECT_EQ(opening(), c.open) << "at " << c.hour << " o'clock";
    }
}

}  // namespace
}  // namespace scenario
