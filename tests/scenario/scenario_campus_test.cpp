// A built-up first campus left to run for a day and a half, checked the way a player watches it.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "foundation/EventManager.h"
#include "roles/Teacher.h"
#include "roles/events/RE_GoToShangKe.h"
#include "scenario/ScenarioFixture.h"
#include "support/TempDir.h"
#include "world/Item.h"
#include "world/ItemPoint.h"
#include "world/Room.h"

namespace scenario {
namespace {

using Constant::ItemID;
using Constant::RoomType;

// The low four bits of a uid number the point within its item. 0x23 has 3 there and is a point,
// while 0x20 has 0 and names something larger.
bool IsPoint(uint32_t uid) {
    return uid != 0 && (uid & 0xF) != 0;
}

// What the watcher saw over the run.
struct Watch {
    // Totals for a whole run, filled frame by frame by Check and by the test's own callbacks. Each
    // string keeps the first problem found, and empty means there was none. The sets count a
    // student once, however many frames it was seen in.
    int registrations = 0;
    int feesSeen = 0;  // registrations that raised the money by the fee
    float lowestMoney = 1e30f;
    std::string doubleHeld;  // first point found held by two roles
    std::string bedProblem;  // first registered student without its own bed
    int asleepAtNight = 0;   // registered students on a bed at 2 o'clock, summed over nights
    int residentsAtNight = 0;
    std::set<Student*> ate, attendedWithTeacher;
    // Arrivals: at most one character per spawner tick.
    std::set<const void*> known;
    // Negative until somebody has arrived, so the first arrival is not measured against anything.
    double lastArrival = -1;
    double shortestGap = 1e9;
    int overBeds = 0;               // frames with more students than beds
    std::string workingOffHours;    // first worker found on duty outside its schedule
    bool teacherWentEarly = false;  // a teacher left for a podium in the half hour before a class
    std::string taughtOverLunch;    // first teacher found teaching between the morning and afternoon classes
};

class ScenarioCampus : public ::testing::Test {
protected:
    // Must run after every frame: arrivals are found by comparison with the characters already
    // known, so a skipped frame would merge separate arrivals into one.
    void Check(ScenarioGame& g, Watch& w) {
        GameManager* gm = GameManager::GetInstance();
        w.lowestMoney = std::min(w.lowestMoney, g.Data().GetMoney());

        const double now = g.Engine().GetTime().time;
        // Both maps count roles per point and are rebuilt on each call: homes by registered point,
        // acting by the point a role is standing at.
        std::map<uint32_t, int> homes, acting;
        int arrivals = 0;
        for (auto* r : g.AllRoles()) {
            if (w.known.insert(r).second) ++arrivals;
            if (r->RegisterPointUid) ++homes[r->RegisterPointUid];
            // Targets that are not points are left out, since several roles may share them.
            if (r->IsInPosition && IsPoint(r->TargetUid)) ++acting[r->TargetUid];
        }
        // Two arrivals in one frame make the gap 0, and because only minima are stored later, it
        // stays 0 to the end. Otherwise arrivals at 3.0 and 3.2 seconds give 0.2.
        if (arrivals > 1) w.shortestGap = 0;
        if (arrivals > 0) {
            if (w.lastArrival >= 0) w.shortestGap = std::min(w.shortestGap, now - w.lastArrival);
            w.lastArrival = now;
        }
        if (static_cast<int>(g.Roles<Student>(RoleID::XueSheng).size()) >
            gm->GetItemPointAmount(ItemID::Chuang, RoleID::XueSheng))
            ++w.overBeds;
        for (auto* m : {&homes, &acting})
            for (auto& [uid, n] : *m)
                if (n > 1 && w.doubleHeld.empty()) w.doubleHeld = "point " + std::to_string(uid);

        auto* tm = TimeManager::GetInstance();
        for (auto* r : g.AllRoles()) {
            auto* worker = dynamic_cast<Worker*>(r);
            if (!worker || !worker->IsWorking) continue;
            // A worker updated before the clock in the frame the hour turns sees its shift end a frame later.
            if (w.workingOffHours.empty() && tm->GetCurrentMinute() > 0 &&
                !worker->GetScheduleByRoleID().Contains(tm->GetCurrentHour()))
                w.workingOffHours =
                    worker->GetNode()->Name() + " at hour " + std::to_string(tm->GetCurrentHour());
            auto* teacher = dynamic_cast<Objects::Roles::Teacher*>(r);
            // Covers 7:31 to 7:59. The teacher's current event is compared with its own class
            // event by address, so merely being on duty does not count.
            if (teacher && tm->GetCurrentHour() == 7 && tm->GetCurrentMinute() > 30 &&
                teacher->m_CurrentRE == static_cast<RE::RoleEvent*>(teacher->GoToShangKe()))
                w.teacherWentEarly = true;
            // Having the class event is not enough, because the teacher may still be on the way;
            // its current step must be acting. The order of the conditions guards against a null
            // teacher and a missing step.
            const bool teaching =
                teacher && teacher->m_CurrentRE == static_cast<RE::RoleEvent*>(teacher->GoToShangKe()) &&
                teacher->m_CurrentRE->CurrentMetaEvent() &&
                teacher->m_CurrentRE->CurrentMetaEvent()->IsActing;
            // Minutes 0 and 1 are let pass, so a class that ends on the hour is not reported.
            if (teaching && tm->GetCurrentHour() == 12 && tm->GetCurrentMinute() > 1 &&
                w.taughtOverLunch.empty())
                w.taughtOverLunch =
                    teacher->GetNode()->Name() + " at 12:" + std::to_string(tm->GetCurrentMinute());
        }
        for (Student* s : g.Registered()) {
            // The registered uid is a point, and GetItem leads from it to the item it belongs to.
            // Finding no item is as much a problem as finding one that is not a bed.
            const auto* item = gm->GetItem(s->RegisterPointUid);
            if (w.bedProblem.empty() && (!item || item->id != ItemID::Chuang))
                w.bedProblem = s->GetNode()->Name() + " holds " + std::to_string(s->RegisterPointUid);
            if (!s->IsInPosition || !IsPoint(s->TargetUid)) continue;
            const auto* room = gm->GetRoom(s->TargetUid);
            if (!room) continue;
            const auto type = Ondo::Data::GameConfigManager::instance().GetRoomType(room->id);
            if (type == RoomType::ShiTang) w.ate.insert(s);
            // Only here to receive the call's output; the return value alone decides whether a
            // teacher is present.
            uint32_t podium = 0;
            if (type == RoomType::JiaoShi && gm->isHaveTeachInJiangTai(room->Uid, podium))
                w.attendedWithTeacher.insert(s);
        }
    }
};

TEST_F(ScenarioCampus, ResidentsRegisterLiveAndStayWithinTheirMeans) {
    ScenarioGame g;
    g.BuildCampus();
    ASSERT_TRUE(g.Load());
    Watch w;
    // Holds the money as of the end of the previous frame. The handler below runs during a frame,
    // before this is refreshed, so it sees the rise caused by the registration. The fee is 100,
    // and the 0.01 allows for float rounding.
    float moneyBefore = g.Data().GetMoney();
    auto sub = EventManager::Get().OnStudentRegister.Subscribe(FHandler<>::Make(&w, "reg", [&] {
        ++w.registrations;
        if (g.Data().GetMoney() - moneyBefore >= 100 - 0.01f) ++w.feesSeen;
    }));
    int lastHour = g.Hour();
    g.RunHours(36, [&] {
        Check(g, w);
        moneyBefore = g.Data().GetMoney();
        // Acts only on the frame in which the hour changes, so each night is counted once and not
        // on every frame of hour 2.
        if (g.Hour() != lastHour) {
            lastHour = g.Hour();
            if (lastHour == 2) {
                const auto residents = g.Registered();
                w.residentsAtNight += static_cast<int>(residents.size());
                for (Student* s : residents) {
                    // Looks at the target and not at the position, so a student still walking to
                    // bed counts too.
                    const auto* item = GameManager::GetInstance()->GetItem(s->TargetUid);
                    if (item && item->id == ItemID::Chuang) ++w.asleepAtNight;
                }
            }
        }
    });
    // The handler refers to locals of this test, so it is released before they go.
    sub->Release();

    const int beds = GameManager::GetInstance()->GetItemPointAmount(ItemID::Chuang, RoleID::XueSheng);
    EXPECT_GT(w.registrations, 0) << "nobody registered";
    EXPECT_EQ(w.feesSeen, w.registrations) << "a registration without its fee";
    EXPECT_LE(static_cast<int>(g.Registered().size()), beds);
    EXPECT_GE(w.lowestMoney, 0.f);
    // The small allowance absorbs rounding in the summed frame times.
    EXPECT_GE(w.shortestGap, 0.2 - 1e-3) << "two characters came in within one spawner tick";
    EXPECT_EQ(w.overBeds, 0) << "more students on the campus than beds";
    EXPECT_EQ(w.doubleHeld, "") << "a point held by two roles";
    EXPECT_EQ(w.bedProblem, "");
    EXPECT_EQ(w.workingOffHours, "") << "staff stay on duty past their hours";
    EXPECT_TRUE(w.teacherWentEarly) << "no teacher set off for the first class at half past seven";
    EXPECT_EQ(w.taughtOverLunch, "") << "classes stop for lunch";
    EXPECT_GT(w.residentsAtNight, 0);
    // Doubling avoids integer division: with 5 residents, 3 in bed pass (6 >= 5) and 2 do not (4 <
    // 5).
    EXPECT_GE(w.asleepAtNight * 2, w.residentsAtNight) << "most residents should be in bed at 2 o'clock";
    EXPECT_FALSE(w.ate.empty()) << "nobody ate in the canteen";
    EXPECT_FALSE(w.attendedWithTeacher.empty()) << "nobody attended a class with a teacher at the podium";
}

TEST_F(ScenarioCampus, ASavedGameBringsTheSameStudentsBack) {
    TempDir dir;
    const std::string db = (dir.Path() / "campus.db").string();
    std::map<uint32_t, std::pair<int, std::vector<float>>> saved;
    {
        // The inner scope destroys the first game before the second one opens the same file, while
        // the TempDir outside keeps the file for both.
        ScenarioGame g(db);
        g.BuildCampus();
        ASSERT_TRUE(g.Load());
        ASSERT_TRUE(
            g.Engine().RunUntil([&] { return g.Registered().size() >= 2; }, kDt, 12 * kSecondsPerHour))
            << "no two students registered within 12 game hours";
        // Live students are written into their records first, because both the save and the
        // expected values below are taken from those records.
        for (Student* s : g.Registered()) s->updateSaveData();
        ASSERT_TRUE(g.Data().SaveGame());
        for (const auto& rec : g.Data().GetMapData().students)
            saved[rec.registerUid] = {rec.sex, rec.property};
    }
    ScenarioGame g(db);
    ASSERT_TRUE(g.Load());
    std::map<uint32_t, std::pair<int, std::vector<float>>> back;
    for (Student* s : g.Registered()) back[s->RegisterPointUid] = {s->Sex, s->property.ToArray()};
    // Equal sizes, together with finding each saved bed below, mean that the two sets of beds are
    // the same.
    ASSERT_EQ(back.size(), saved.size());
    for (const auto& [uid, rec] : saved) {
        // Must come before the reads below, since operator[] would insert an empty entry for a
        // missing bed.
        ASSERT_TRUE(back.count(uid)) << "student of bed " << uid << " did not come back";
        EXPECT_EQ(back[uid].first, rec.first) << "sex of bed " << uid;
        ASSERT_EQ(back[uid].second.size(), rec.second.size());
        // Loading steps the game before the students are read, so their properties may have moved
        // a little; each may differ by up to 4.01.
        for (size_t i = 0; i < rec.second.size(); ++i) EXPECT_NEAR(back[uid].second[i], rec.second[i], 4.01f);
    }
}

}  // namespace
}  // namespace scenario
