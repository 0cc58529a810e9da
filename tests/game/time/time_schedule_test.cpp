/*
 * Checks how the campus's activity table, with its time windows, decides whether an activity is
 * open, a building or room type is in business, and a door stands open. The questions share the
 * windows but settle overlaps differently: IsBusinessSchedule follows the last activity naming a
 * room type, IsBusiness the first open one, and CheckDoor sets the door for each in turn. The
 * tests set the hour directly and ask, with no frames run in between.
 */
#include <map>
#include <vector>

#include "engine/scene/Node.h"
#include "foundation/Global.h"
#include "game/time/TimeFixture.h"

namespace {

using time_test::TimeTest;
using TimeSchedule = TimeTest;
using Constant::BuildingID;
using Constant::RoomType;

// The start hour is inside and the end hour outside: 8~12 holds 11 but not 12. A start later than
// the end runs past midnight, so 22~6 holds 23, 0 and 5 but not 6.
TEST(TimeWindow, ContainsItsHoursAlsoPastMidnight) {
    struct Case {
        int start, end, hour;
        bool want;
    } cases[] = {
        {22, 6, 21, false}, {22, 6, 22, true}, {22, 6, 23, true}, {22, 6, 0, true},
        {22, 6, 5, true},   {22, 6, 6, false}, {0, 24, 0, true},  {0, 24, 23, true},
        {8, 12, 7, false},  {8, 12, 8, true},  {8, 12, 11, true}, {8, 12, 12, false},
    };
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    for (const auto& c : cases)
        EXPECT_EQ((TimeManager::Timeline{c.start, c.end}.Contains(c.hour)), c.want)
            << c.start << "~" << c.end << " at " << c.hour;
}

// A delay moves both ends of the window: 22~6 with -1 acts as 21~5, open at 21 and closed at 5,
// and with 1 as 23~7. Delay 5 at hour 3 asks about hour 22 of the day before, so the shift must
// wrap below 0. An activity the campus lacks is closed.
TEST_F(TimeSchedule, OpenWindowsShiftByTheDelay) {
    struct Case {
        ST type;
        int delay, hour;
        bool want;
    } cases[] = {
        {ST::ShuiJiao, 0, 22, true},  {ST::ShuiJiao, 0, 5, true},   {ST::ShuiJiao, 0, 6, false},
        {ST::ShuiJiao, 0, 21, false}, {ST::ShuiJiao, -1, 21, true}, {ST::ShuiJiao, -1, 5, false},
        {ST::ShuiJiao, 1, 6, true},   {ST::ShuiJiao, 1, 22, false}, {ST::ShangKe, -1, 7, true},
        {ST::ShangKe, 1, 17, true},   {ST::ShangKe, 1, 8, false},   {ST::XiShu, 5, 3, true},
        {ST::YiSheng, 0, 12, false},  // the campus has no such activity
    };
    TimeManager& clock = Clock();
    for (const auto& c : cases) {
        clock.SetHourAndMinute(c.hour, 0);
        EXPECT_EQ(clock.IsOpenedSchedule(c.type, c.delay), c.want)
            << static_cast<int>(c.type) << " delay " << c.delay << " at " << c.hour;
    }
}

// A room type that no activity names counts as in business, the opposite of asking for a missing
// activity by its type. The dormitory is open here at 12 although its sleeping window is closed
// then.
TEST_F(TimeSchedule, BuildingBusinessFollowsTheLastActivityNamingItsRoomType) {
    struct Case {
        const char* name;
        BuildingID building;
        int roomId, hour;
        bool want;
    } cases[] = {
        {"a dormitory is always in business", BuildingID::Dormitory, 0, 12, true},
        {"no activity names the shop's type", BuildingID::Shop, 0, 3, true},
        {"canteen at lunch", BuildingID::Canteen, 0, 12, true},
        {"canteen between meals", BuildingID::Canteen, 0, 15, false},
        {"the classroom's later activity is all day", BuildingID::Teaching, 0, 20, true},
        {"the toilet of the teaching building", BuildingID::Teaching, 12, 20, true},
    };
    TimeManager& clock = Clock();
    for (const auto& c : cases) {
        clock.SetHourAndMinute(c.hour, 0);
        EXPECT_EQ(clock.IsBusinessSchedule(c.building, c.roomId), c.want) << c.name;
    }
    clock.SetHourAndMinute(12, 0);
    EXPECT_FALSE(clock.IsBusinessSchedule(ST::ShangKe)) << "between the two class windows";
    EXPECT_TRUE(clock.IsBusinessSchedule(ST::Default));
}

// The index counts within one activity's windows, so the classroom gives 0 again at 20. At 14 both
// of its activities are open and the earlier one wins with 1. When nothing is open the index
// becomes -1.
TEST_F(TimeSchedule, IsBusinessGivesTheFirstOpenWindowInTableOrder) {
    struct Case {
        RoomType type;
        int hour;
        bool want;
        int idx;
    } cases[] = {
        {RoomType::JiaoShi, 9, true, 0},  {RoomType::JiaoShi, 14, true, 1},
        {RoomType::JiaoShi, 20, true, 0},  // the washing activity's only window
        {RoomType::ShiTang, 18, true, 2}, {RoomType::ShiTang, 15, false, -1},
        {RoomType::SuShe, 3, true, 0},    {RoomType::SuShe, 12, false, -1},
    };
    TimeManager& clock = Clock();
    for (const auto& c : cases) {
        clock.SetHourAndMinute(c.hour, 0);
        // 99 is no valid result, so a call that leaves the index unwritten fails the check.
        int idx = 99;
        EXPECT_EQ(clock.IsBusiness(c.type, idx), c.want) << static_cast<int>(c.type) << " at " << c.hour;
        EXPECT_EQ(idx, c.idx) << static_cast<int>(c.type) << " at " << c.hour;
    }
    clock.SetHourAndMinute(12, 0);
    int idx = 99;
    EXPECT_TRUE(clock.IsBusiness(Constant::RoomID::CanteenRoom, idx));
    EXPECT_EQ(idx, 1);
}

TEST_F(TimeSchedule, DoorsOpenAnHourAroundTheWindowAndWhileSomeoneIsInside) {
    TimeManager& clock = Clock();
    auto makeRoom = [&](const char* name) {
        engine::Node* room = Engine().CreateNode(name);
        engine::Node* door = Engine().CreateNode("door", Engine().CreateNode("环境", room));
        return std::pair{room, door};
    };
    auto [bedroom, bedroomDoor] = makeRoom("bedroom");
    auto [unbuilt, unbuiltDoor] = makeRoom("unbuilt bedroom");
    auto [classroom, classroomDoor] = makeRoom("classroom");
    int inside = 0;
    // Both bedrooms have a node and a door; just the room uid tells the built one from the unbuilt
    // one.
    TM::RoomsByType() = [&](RoomType t, std::vector<TM::DoorRoom>& rooms) {
        if (t == RoomType::SuShe) {
            rooms.push_back({Global::GetRoomUid(BuildingID::Dormitory, 0, 0), bedroom, inside});
            rooms.push_back({Global::GetRoomUid(BuildingID::Dormitory, 0, 1), unbuilt, 0});
        }
        if (t == RoomType::JiaoShi)
            rooms.push_back({Global::GetRoomUid(BuildingID::Teaching, 0, 0), classroom, 0});
    };
    // Keeps every call per door, so a door set twice, or not at all, shows up as well as a wrong
    // value.
    std::map<engine::Node*, std::vector<bool>> set;
    TM::SetDoorOpening() = [&](engine::Node& door, bool opening) { set[&door].push_back(opening); };

    struct Case {
        int hour, inside;
        bool bedroomOpen;
    } cases[] = {{12, 0, false}, {21, 0, true}, {6, 0, true}, {7, 0, false}, {12, 2, true}};
    // The sleeping window 22~6 gains an hour at each end, so the door is open at 21 and 6 and shut
    // at 7. At 12 two people inside hold it open.
    for (const auto& c : cases) {
        clock.SetHourAndMinute(c.hour, 0);
        inside = c.inside;
        set.clear();
        clock.CheckDoor();
        EXPECT_EQ(set[bedroomDoor], std::vector<bool>{c.bedroomOpen}) << c.hour << " with " << c.inside;
        EXPECT_TRUE(set[unbuiltDoor].empty()) << "an unbuilt room keeps its door";
    }
    // Classes are over at 20, but the washing activity names the classroom too and comes later.
    clock.SetHourAndMinute(20, 0);
    set.clear();
    clock.CheckDoor();
    // One check sets this door twice, once per activity, and the last call stands, so the order of
    // the table decides the result.
    EXPECT_EQ(set[classroomDoor], (std::vector<bool>{false, true}));
}

}  // namespace
