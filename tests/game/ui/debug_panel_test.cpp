// The developer's panel: its buttons reach their operations, a cleared game can never come back by a
// fallback, the time away of the earliest date is counted in full, and the property switches.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>

#include "engine/Engine.h"
#include "engine/scene/Node.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Settings.h"
#include "engine/ui/Widgets.h"
#include "foundation/EventManager.h"
#include "foundation/Global.h"
#include "roles/Student.h"
#include "scenario/ScenarioFixture.h"
#include "startup/Quit.h"
#include "state/GameDataManager.h"
#include "state/OfflineTime.h"
#include "support/GameFixture.h"
#include "time/TimeManager.h"
#include "ui/DebugPanel.h"
#include "ui/PopUpManager.h"
#include "ui/UIConst.h"

namespace {

using Constant::UI::PopUp::DebugPanel;
using Ondo::Data::GameDataManager;
using Ondo::Data::OfflineTime;

TEST(OfflineTimeSeconds, CountsInSixtyFourBitsFromAnyStoredMoment) {
    using namespace std::chrono;
    const system_clock::time_point now = sys_days{year{2026} / 12 / 25};
    struct Case {
        const char* text;
        std::optional<int64_t> seconds;
    };
    // The constant and the product are both in ten-millionths of a second, hence the factor of
    // 10000000 before the sum and the same divisor after it. For 25 December 2026 the clock gives
    // 1798156800 seconds since 1970, so the result is 62135596800 + 1798156800 = 63933753600. The
    // sum before dividing is about 6.4e17 and fits in 64 bits.
    const int64_t sinceYearOne = (621355968000000000LL + duration_cast<seconds>(now.time_since_epoch()).count() * 10000000) / 10000000;
    // The table below keeps bare pointers into these two strings, so they have to be named locals
    // that outlive it.
    const std::string hourAgo = OfflineTime::Encode(now - hours{1});
    const std::string ahead = OfflineTime::Encode(now + minutes{2});
    const Case cases[] = {
        {"0", sinceYearOne},  // the earliest date without a zone marker: two millennia, not a wrapped count
        {hourAgo.c_str(), 3600},
        {ahead.c_str(), -120},
        {"Abandoned", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},  // both marker bits: no known form
    };
    for (const auto& c : cases) EXPECT_EQ(OfflineTime::SecondsSince(c.text, now), c.seconds) << c.text;
    // The first case is about 63.9 billion seconds and 20 times INT_MAX is about 42.9 billion, so
    // an int could not hold the answer. The product is formed in 64 bits because INT_MAX * 20
    // would itself overflow an int.
    EXPECT_GT(sinceYearOne, int64_t{INT_MAX} * 20);
}

class DebugPanelTest : public GameFixture {};

TEST_F(DebugPanelTest, ClearDataSetsTheOldGameAsideForGoodAndAsksToQuit) {
    auto& data = GameDataManager::instance();
    auto& store = Engine().GetStore();
    const float fresh = data.GetMoney();
    data.AddMoney(1234);
    data.SaveGame();
    data.AddMoney(1);
    data.SaveGame();  // now a backup exists as well
    ASSERT_TRUE(store.Has(GameDataManager::kBackupKey));
    // Both documents are copied before ClearData runs, since the checks below compare what is
    // stored afterwards with what was stored here.
    const std::string played = *store.Load(GameDataManager::kSaveKey);
    const std::string playedBackup = *store.Load(GameDataManager::kBackupKey);
    Global::curMapID() = Constant::MapID::QingBei;
    using namespace std::chrono;
    // The clock is pinned because the key of the set-aside document carries the time of clearing:
    // 25 December 2026 plus three hours gives 20261225T030000Z.
    Engine().GetClock().SetNow(sys_days{year{2026} / 12 / 25} + hours{3});

    // With false the guide step ends at 999, with true at 1, as the second call further down
    // shows. The stored CurMapID becomes 1 while the running session keeps the map set above.
    DebugPanel::ClearData(false);
    EXPECT_TRUE(QuitRequest::Wanted());
    EXPECT_EQ(data.GetGuideStepId(), 999);
    EXPECT_EQ(Engine().GetSettings().GetInt("CurMapID", 0), 1);
    EXPECT_EQ(Global::curMapID(), Constant::MapID::QingBei);
    EXPECT_EQ(data.GetMoney(), fresh) << "a fresh save";
    auto backup = store.Load(GameDataManager::kBackupKey);
    // Two outcomes are accepted: no backup at all, or one that equals neither of the two old
    // documents.
    EXPECT_TRUE(!backup || (*backup != played && *backup != playedBackup)) << "no backup may bring the old game back";
    const std::string aside = std::string(GameDataManager::kClearedKeyPrefix) + "20261225T030000Z";
    EXPECT_EQ(store.Load(aside), played) << "the old document is kept readable under its own key";
    EXPECT_EQ(store.Load(aside + ".backup"), playedBackup);

    // The fresh document lost later falls back to nothing of the old game.
    data.SaveGame();
    // With the main document deleted, Init has to fall back on whatever else is stored, which is
    // the path by which old money could return.
    store.Delete(GameDataManager::kSaveKey);
    data.Init();
    EXPECT_EQ(data.GetMoney(), fresh);

    DebugPanel::ClearData(true);
    EXPECT_EQ(data.GetGuideStepId(), 1) << "the tutorial from its start";
}

TEST_F(DebugPanelTest, ButtonsReachTheirOperations) {
    auto& data = GameDataManager::instance();
    PopUpManager::GetInstance();
    EventManager::Get().OnPopUI.BroadCastEvent(UIConst::Popup_DebugPanel);
    Step(30);
    engine::ui::Popup* p = PopUpManager::GetInstance()->GETPopUI(UIConst::Popup_DebugPanel);
    ASSERT_TRUE(p && p->IsShowing());
    auto* panel = p->GetNode()->GetComponent<DebugPanel>();
    ASSERT_NE(panel, nullptr);
    int earn = 0;
    auto h = EventManager::Get().OnEarnChanged.Subscribe(FHandler<>::Make(nullptr, "t", [&] { ++earn; }));
    for (const auto& b : panel->buttons) {
        ASSERT_NE(p->GetNode()->Find(b.path), nullptr) << b.path;
        // Its node is still looked up above, but pressing it would reset the data the other
        // buttons are measured against. The test before this one covers the operation.
        if (b.op == "ClearData") continue;
        const float money = data.GetMoney();
        // Kept only for the failure message: speedUp sets the time scale to its argument, whatever
        // the scale was before, whereas AddMoney is checked as a difference.
        const float scale = Engine().GetTime().timeScale;
        EXPECT_TRUE(engine::ui::PressNode(p->GetNode()->Find(b.path))) << b.op;
        if (b.op == "AddMoney") { EXPECT_FLOAT_EQ(data.GetMoney(), money + static_cast<float>(b.arg)); }
        if (b.op == "speedUp") { EXPECT_FLOAT_EQ(Engine().GetTime().timeScale, static_cast<float>(b.arg)) << scale; }
        if (b.op == "OnFirstRoleSwitch") {
            EXPECT_EQ(p->GetNode()->Find(b.path + "/Text")->GetComponent<engine::ui::Label>()->text,
                      DebugPanel::FirstRoleLabel(Global::FirstRoleSwitch()));
        }
        if (b.op == "AddOfflineTime") { EXPECT_EQ(data.GetOfflineTime(), "0"); }
    }
    // Raising levels with nothing loaded still refreshes the income display.
    EXPECT_GE(earn, 2);
    EXPECT_EQ(DebugPanel::FirstRoleLabel(true), "第一人称开关\n(开)");
}

// On a loaded campus: the students' switches, and the time away of the earliest date.
TEST(DebugPanelCampus, StudentSwitchesAndTheEarliestOfflineMoment) {
    scenario::ScenarioGame g;
    g.BuildCampus();
    ASSERT_TRUE(g.Load());
    std::vector<Objects::Roles::Student*> students;
    // The predicate refills the list on each call, so the pointers used below come from the call
    // that ended the wait. The limit of 12 game hours keeps a campus without students from looping
    // for ever, and the assertion after it reports that case.
    g.Engine().RunUntil([&] { return !(students = g.Registered()).empty(); }, scenario::kDt, 12 * scenario::kSecondsPerHour);
    ASSERT_FALSE(students.empty());
    const float study = students[0]->property.Study;
    DebugPanel::MaxStudentProperty(4);  // Study: nothing changes
    EXPECT_EQ(students[0]->property.Study, study);
    DebugPanel::MaxStudentProperty(2);
    for (auto* s : students) EXPECT_EQ(s->property.Mood, 200);
    DebugPanel::MinStudentProperty(0);
    for (auto* s : students) EXPECT_EQ(s->property.Clean, 40);

    DebugPanel::AddOfflineTime(7);
    // The time away is some two thousand years, over 60 billion seconds, so the int version has to
    // stop at INT_MAX.
    EXPECT_EQ(TimeManager::GetInstance()->GetOfflineTimeToInt(TimeManager::TimeType::Second), INT_MAX)
        << "saturated, not wrapped round to a second or so";
    g.RunHours(0.1);
    auto* offline = PopUpManager::GetInstance()->GETPopUI(UIConst::Popup_OfflineProfit);
    ASSERT_NE(offline, nullptr);
    EXPECT_TRUE(offline->IsShowing()) << "the check ran at once and offers the pay for time away";
}

}  // namespace
