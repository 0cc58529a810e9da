// Missions on the real first campus: which open, how each kind counts, claims, and where "go" leads.
#include <gtest/gtest.h>

#include "config/GameConfigManager.h"
#include "foundation/EventManager.h"
#include "scenario/ScenarioFixture.h"
#include "tasks/TaskActions.h"
#include "tasks/TaskDomain.h"
#include "tasks/TaskManager.h"
#include "ui/PopUpManager.h"
#include "ui/UIConst.h"
#include "world/Building.h"
#include "world/Item.h"
#include "world/Room.h"

namespace {

using Managers::TaskManager;
using Ondo::Data::TaskConfig;
using Ondo::Data::TaskData;
using scenario::ScenarioGame;

// Each test loads the game through Load, swaps in its own mission rows with UseTasks, acts through
// Actions or TaskManager, then reads the outcome back through OpenIds and Value. The helpers reach
// the same singletons the game uses, so Load runs before them.
class Tasks : public ::testing::Test {
protected:
    void Load(bool built) {
        if (built) game.BuildCampus();
        ASSERT_TRUE(game.Load());
    }
    // Replaces the campus's missions by these rows (a fresh open list) and refreshes.
    void UseTasks(std::vector<TaskConfig> rows) {
        // A reference into the live config, so the rows written here are the ones TaskManager
        // reads. Rows are keyed by id: of two with the same id, the later one wins.
        auto& table = Ondo::Data::GameConfigManager::instance().MapTaskConfig[Constant::MapID::QingBei];
        table.clear();
        for (auto& r : rows) table[r.id] = r;
        // Open and claimed missions are both emptied before ResetTask, so a second UseTasks in one
        // test starts afresh and earlier claims don't hold back a reused id.
        game.Data().GetMapData().tasks.clear();
        game.Data().GetMapData().taskCompletedIds.clear();
        TaskManager::instance().ResetTask();
    }
    std::vector<int> OpenIds() {
        std::vector<int> ids;
        for (auto* r : TaskManager::instance().GetOpenTasks()) ids.push_back(r->id);
        return ids;
    }
    int Value(int id) {
        for (auto* r : TaskManager::instance().GetOpenTasks())
            if (r->id == id) return r->value;
        // Marks a mission that isn't open. It can't be mistaken for a real count, so a missing
        // mission never passes for one with zero progress.
        return -100;
    }
    // The default award, type 1 of 100, is paid in money. Type 2 pays diamonds, and type 3 is
    // refused by the claim.
    static TaskConfig Row(int id, Constant::TaskType type, std::string target, int awardType = 1, float award = 100) {
        return TaskConfig{id, static_cast<int>(type), "t", std::move(target), awardType, award};
    }
    ScenarioGame game;
};

TEST_F(Tasks, ANewGameOpensTheFirstThreeAndAClaimOpensTheNext) {
    Load(false);
    auto& rows = Ondo::Data::GameConfigManager::instance().TaskConfig();
    std::vector<int> first;
    for (const auto& [id, row] : rows)
        if (first.size() < 3) first.push_back(id);
    // The initial save's empty slots (id -1) are not missions, and they leave the save.
    EXPECT_EQ(OpenIds(), first);
    EXPECT_EQ(game.Data().GetMapData().tasks.size(), first.size());

    using T = Constant::TaskType;
    // A target of "11,0" asks for zero workers, so those missions are complete at once and can be
    // claimed without hiring. Mission 3 asks for 99 and stays unfinished.
    UseTasks({Row(1, T::HireWorker, "11,0"), Row(2, T::HireWorker, "11,0"), Row(3, T::HireWorker, "11,99"),
              Row(4, T::HireWorker, "11,0"), Row(5, T::HireWorker, "11,0")});
    EXPECT_EQ(OpenIds(), (std::vector<int>{1, 2, 3}));
    const float money = game.Data().GetMoney();
    // ClaimTask takes a slot in the open list, not a mission id. Slot 1 holds mission 2; once it
    // is claimed, mission 3 moves up into slot 1 and mission 4 joins at the end.
    EXPECT_TRUE(Actions::ClaimTask(1).Ok());
    EXPECT_EQ(OpenIds(), (std::vector<int>{1, 3, 4}));
    for (int i = 0; i < 120; ++i) game.Engine().Step(scenario::kDt);  // the reward lands with its effect
    EXPECT_FLOAT_EQ(game.Data().GetMoney(), money + 100);
    EXPECT_FALSE(Actions::ClaimTask(1).Ok()) << "slot 1 now holds an unfinished mission";
    // The refused second claim leaves no trace here; the list holds the id of the claimed mission,
    // not its slot.
    EXPECT_EQ(game.Data().GetMapData().taskCompletedIds, std::vector<int>{2});
}

TEST_F(Tasks, ProgressOfEachKindOnTheCampus) {
    Load(true);
    using T = Constant::TaskType;
    UseTasks({Row(1, T::BuildBuilding, "2,2"), Row(2, T::BuildRoom, "2,5"), Row(3, T::LvUpItem, "2,1001,3,1")});
    // One of the two dormitories and two of the bedrooms are built; all bought beds stand at level 1.
    EXPECT_EQ(Value(1), 1);
    EXPECT_EQ(Value(2), 2);
    // The expected count is worked out from the world itself, apart from the mission code. Lv >= 1
    // matches the last number of the target "2,1001,3,1"; the 3 is how many are wanted.
    int beds = 0;
    for (auto* room : GameManager::GetInstance()->GetRoomsByRoomId(Constant::RoomID::BedRoom)) {
        auto* b = GameManager::GetInstance()->GetBuilding(Global::GetBuildingID(room->Uid),
                                                          static_cast<int>(Global::GetBuildingIdx(room->Uid)));
        // A bedroom counts only when both it and the building its Uid points to are built.
        if (!room->IsBuilt || !b->IsBuilt) continue;
        for (auto* item : room->items) beds += item && item->id == Constant::ItemID::Chuang && item->Lv >= 1;
    }
    EXPECT_EQ(Value(3), beds);

    // The ids joined by "|" are alternatives feeding one count. Three events are reported below
    // but only two are on the list, so mission 4 stands at 2 of 3.
    UseTasks({Row(4, T::CompleteEvent, "1033|1034,3"), Row(5, T::Graduation, "2"), Row(6, T::UnLockMap, "2")});
    auto& tasks = TaskManager::instance();
    tasks.UpdateCompleteEventTask(Constant::ItemID::DaCanTai);
    tasks.UpdateCompleteEventTask(Constant::ItemID::Chuang);
    tasks.UpdateCompleteEventTask(Constant::ItemID::DengJiChu);
    EXPECT_EQ(Value(4), 2);
    // A graduation mission counts every graduation of the campus, earlier ones included.
    EXPECT_EQ(Value(5), 0);
    game.Data().GetMapData().graduationNum = 3;
    // The 1 passed here isn't simply added: the value goes from 0 to 3, the campus total, where
    // adding would give 1.
    tasks.UpdateNormalTask(T::Graduation, 1);
    EXPECT_EQ(Value(5), 3);
    EXPECT_EQ(Value(6), 0);
    // Setting the flag alone doesn't move the mission; UpdateUnLockMap makes it look again.
    game.Data().GetMapData(Constant::MapID::ChuShi).isUnLocked = 1;
    tasks.UpdateUnLockMap();
    EXPECT_EQ(Value(6), 1);
}

TEST_F(Tasks, ClaimsRecountAndPayOnceAndOtherAwardsCannotBeClaimed) {
    Load(true);
    using T = Constant::TaskType;
    // The slots follow the row order: slot 0 is complete and pays diamonds, slot 1 is complete but
    // has an award that can't be claimed, and slot 2 needs two dormitories while one stands.
    UseTasks({Row(1, T::BuildBuilding, "2,1", 2, 20), Row(2, T::BuildBuilding, "2,1", 3, 20),
              Row(3, T::BuildBuilding, "2,2")});
    const int diamonds = game.Data().GetDiamond();
    EXPECT_FALSE(Actions::CanClaimTask(1).Ok()) << "award type 3";
    EXPECT_FALSE(Actions::CanClaimTask(2).Ok()) << "not complete";
    EXPECT_TRUE(Actions::ClaimTask(0).Ok());
    // With slot 0 gone and no further rows to open, two missions remain in slots 0 and 1, so slot
    // 2 is past the end and is refused.
    EXPECT_FALSE(Actions::ClaimTask(2).Ok()) << "no third open mission is left";
    for (int i = 0; i < 120; ++i) game.Engine().Step(scenario::kDt);  // the reward lands with its effect
    EXPECT_EQ(game.Data().GetDiamond(), diamonds + 20);

    // A stored value that says "done" is recounted before paying.
    for (auto* r : TaskManager::instance().GetOpenTasks()) r->value = 99;
    // Slot 1 is now mission 3. The stored 99 would pass its target of 2, but the recount finds one
    // dormitory and refuses.
    EXPECT_FALSE(Actions::ClaimTask(1).Ok());
}

TEST_F(Tasks, GoToFocusesTheFirstUnbuiltTargetOrOpensThePopup) {
    Load(true);
    using T = Constant::TaskType;
    int focuses = 0;
    std::vector<std::string> popups;
    auto& ev = EventManager::Get();
    auto f = ev.OnCameraFocus.Subscribe(FHandler<engine::Vec3, CameraFocusPos, bool>::Make(
        this, "focus", [&](engine::Vec3, CameraFocusPos, bool) { ++focuses; }));
    auto p = ev.OnPopUI.Subscribe(FHandler<const std::string&>::Make(this, "pop", [&](const std::string& n) { popups.push_back(n); }));
    // One of the two dormitories is still unbuilt, which leaves mission 1 a place for the camera
    // to go.
    UseTasks({Row(1, T::BuildBuilding, "2,2"), Row(2, T::HireWorker, "11,5"), Row(3, T::Graduation, "5")});
    EXPECT_TRUE(Actions::GoToTask(0).Ok());
    EXPECT_EQ(focuses, 1);
    EXPECT_TRUE(Actions::GoToTask(1).Ok());
    // Comparing the whole list also shows that the building mission before it opened no popup.
    EXPECT_EQ(popups, std::vector<std::string>{UIConst::Popup_ZhaoMu});
    EXPECT_FALSE(Actions::GoToTask(2).Ok()) << "graduations have nowhere to go";
    // Both handlers capture locals of this test by reference, so they are released before those
    // locals go away.
    f->Release();
    p->Release();
}

TEST_F(Tasks, ThePanelShowsTheOpenMissionsAndItsButtonsWork) {
    Load(true);
    using T = Constant::TaskType;
    // With one dormitory built, mission 1 is complete and offers the claim button, while mission 2
    // stands at 1/2 and offers "go".
    UseTasks({Row(1, T::BuildBuilding, "2,1"), Row(2, T::BuildBuilding, "2,2")});
    auto* pm = PopUpManager::GetInstance();
    pm->OnPopUI(UIConst::Popup_Task);
    for (int i = 0; i < 30; ++i) game.Engine().Step(scenario::kDt);
    auto& ui = engine::ui::UIRoot::Of(game.Engine());
    engine::Node* scroll = ui.Find("Popups/Task/Scroll");
    ASSERT_NE(scroll, nullptr);
    ASSERT_GE(scroll->ChildCount(), 2u);
    auto text = [&](size_t row, const char* path) {
        return scroll->GetChild(row)->Find(path)->GetComponent<engine::ui::Label>()->text;
    };
    EXPECT_EQ(text(0, "UIButton/Text"), "领取");
    EXPECT_EQ(text(1, "UIButton/Text"), "前往");
    EXPECT_EQ(text(1, "detail_group/progress_group/progress_target_text"), "1/2");
    // The press goes through the panel's own button; the table has no third row, so only mission 2
    // stays open.
    EXPECT_TRUE(engine::ui::PressNode(scroll->GetChild(0)->Find("UIButton")));
    EXPECT_EQ(OpenIds(), std::vector<int>{2});
    EXPECT_TRUE(engine::ui::PressNode(ui.Find("Popups/Task/closeBtn")));
    for (int i = 0; i < 30; ++i) game.Engine().Step(scenario::kDt);
    EXPECT_FALSE(pm->GETPopUI(UIConst::Popup_Task)->IsShowing());
}

TEST(TaskTargets, EachKindReadsItsForm) {
    using T = Constant::TaskType;
    // Each kind has a fixed number of comma-separated fields: four for LvUpItem, one for
    // Graduation and UnLockMap, two for the others. A missing or extra field, a non-number such as
    // "x" and an empty id after "|" are all refused.
    struct Case {
        T type;
        const char* target;
        bool ok;
    } cases[] = {
        {T::BuildBuilding, "3,1", true},    {T::BuildBuilding, "3", false},      {T::BuildRoom, "6,x", false},
        {T::LvUpItem, "2,1001,2,2", true},  {T::LvUpItem, "2,1001,2", false},    {T::HireWorker, "11,1", true},
        {T::CompleteEvent, "1033|1034,30", true}, {T::CompleteEvent, "1033,30", true},
        {T::CompleteEvent, "1033|,30", false}, {T::CompleteEvent, "30", false}, {T::Graduation, "5", true},
        {T::Graduation, "5,1", false},      {T::UnLockMap, "2", true},           {T::UnLockMap, "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Managers::TaskTargetParses(static_cast<int>(c.type), c.target), c.ok)
            << static_cast<int>(c.type) << " " << c.target;
}

}  // namespace
