// A seeded game on the real campus over some game hours: special events come and go, money never
// goes below zero, and the missions follow what the player builds.
#include <gtest/gtest.h>

#include <set>

#include "foundation/EventManager.h"
#include "ui/LeftUIName.h"
#include "progression/BuildActions.h"
#include "progression/LevelUpActions.h"
#include "scenario/ScenarioFixture.h"
#include "specialevents/SpecialEventActions.h"
#include "specialevents/SpecialEventManager.h"
#include "tasks/TaskActions.h"
#include "tasks/TaskManager.h"

namespace {

using Managers::Data::SEStep;
using Managers::Data::SpecialEventRunState;
using scenario::ScenarioGame;

TEST(ScenarioEvents, EventsStartAndTimeOutWhileMoneyStaysPositive) {
    ScenarioGame game(":memory:", 11, 4);
    game.BuildCampus();
    ASSERT_TRUE(game.Load());
    auto& se = SpecialEventManager::instance();
    int badges = 0;
    auto sub = EventManager::Get().OnLeftUIShow.Subscribe(FHandler<LeftUIName, int>::Make(
        &badges, "badge", [&](LeftUIName n, int) { badges += n == LeftUIName::GoodNews || n == LeftUIName::BadNews; }));
    float lowest = game.Data().GetMoney();
    int answered = 0;
    game.RunHours(30, [&] {
        lowest = std::min(lowest, game.Data().GetMoney());
        // Nobody taps the marks; each result dialog is closed with OK.
        if (se.State == SpecialEventRunState::Wait && Actions::AnswerEvent(false).Ok()) ++answered;
    });
    sub->Release();
    EXPECT_GE(badges, 2);
    EXPECT_GE(answered, 1);
    EXPECT_GE(lowest, 0);
    ASSERT_FALSE(se.History().empty());
    for (const auto& r : se.History()) EXPECT_EQ(r.step, SEStep::Fail) << "event " << r.id;
}

TEST(ScenarioEvents, MissionsFollowTheCampusThePlayerBuilds) {
    ScenarioGame game;
    ASSERT_TRUE(game.Load());
    game.Data().AddMoney(100000);
    auto& tasks = Managers::TaskManager::instance();
    auto valueOf = [&](Constant::TaskType type) {
        for (auto* r : tasks.GetCurTaskDataByType(type)) return r->value;
        return -1;
    };
    ASSERT_GE(valueOf(Constant::TaskType::BuildRoom), 0) << "the first missions include building rooms";
    const int rooms = valueOf(Constant::TaskType::BuildRoom);
    // The next dormitory room, through the build action.
    bool built = false;
    for (int r = 0; r < 8 && !built; ++r) built = Actions::BuildRoom(Constant::BuildingID::Dormitory, 0, r).Ok();
    ASSERT_TRUE(built);
    EXPECT_EQ(valueOf(Constant::TaskType::BuildRoom), rooms + 1);
    // Claiming what is complete opens the next missions in table order.
    std::set<int> seen;
    for (int i = 0; i < 10; ++i) {
        bool claimed = false;
        for (int slot = 0; slot < 3 && !claimed; ++slot) claimed = Actions::ClaimTask(slot).Ok();
        if (!claimed) break;
    }
    for (auto* r : tasks.GetOpenTasks()) seen.insert(r->id);
    EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
