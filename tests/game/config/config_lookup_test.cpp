/*
 * Checks the lookups on the loaded configuration tables against a small set of tables with known
 * rows. The fixture class writes those tables to a temporary directory and then starts a Game on
 * it, so a test begins with a loaded GameConfigManager. Tests steer the lookups through shared
 * global state: the current campus, the time buff hook and the nodes placed in the running engine.
 * Log output is captured where a fallback must also warn. The last two tests need no Game, as they
 * cover the cell parsers and the ordered map by themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/ConfigParse.h"
#include "config/GameConfigManager.h"
#include "foundation/Global.h"
#include "game/config/ConfigFixture.h"
#include "support/LogCapture.h"
#include "world/WorldObjects.h"

using Ondo::Data::GameConfigManager;
using namespace Constant;

namespace {

// The order of the members is the order of setup: directory, tables, game, then the manager
// reference. Destruction runs in reverse, so the game ends before its directory object does.
class ConfigLookup : public ::testing::Test {
protected:
    TempDir dir;
    // The comma expression runs WriteFixture for its effect and then yields true. As a member
    // initialiser it puts the tables on disk before game, declared next, is constructed.
    bool written = (config_test::WriteFixture(dir), true);
    Game game{GameOptions{.assetsRoot = dir.Path()}};
    GameConfigManager& config = GameConfigManager::instance();
};

// Lists the keys in iteration order, so comparing with a vector checks order as well as content.
// The cast lets maps keyed by an enumeration and maps keyed by int share one helper.
template <class Map>
std::vector<int> Keys(const Map& map) {
    std::vector<int> out;
    for (const auto& [key, row] : map) out.push_back(static_cast<int>(key));
    return out;
}

TEST_F(ConfigLookup, IndexesKeepFileOrder) {
    EXPECT_TRUE(GameConfigManager::IsInit());
    // These keys are deliberately unsorted: a map ordered by key would give 2, 6, 7, 12 and fail
    // here.
    EXPECT_EQ(Keys(config.RoomConfig), (std::vector<int>{12, 2, 7, 6}));
    EXPECT_EQ(Keys(config.ItemConfig), (std::vector<int>{1010, 1020, 1021, 1001, 1003}));
    EXPECT_EQ(Keys(config.MapConfig), (std::vector<int>{2, 1}));
    EXPECT_EQ(Keys(config.CardConfigDic), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(Keys(config.MapSchedule.at(MapID::QingBei)), (std::vector<int>{5, 3, 1}));
    EXPECT_EQ(Keys(config.MapTaskConfig.at(MapID::QingBei)), (std::vector<int>{11, 10}));
    // The lists keep the rows as read.
    ASSERT_EQ(config.m_roomConfig.size(), 4u);
    // Index 1 is the second row read, the same place that key 2 has in RoomConfig above.
    EXPECT_EQ(config.m_roomConfig[1].id, 2);
    EXPECT_FLOAT_EQ(config.m_roomConfig[1].cost, 100.5f);
    EXPECT_EQ(config.m_roomConfig[1].properties, (std::vector<int>{0, 3}));
    ASSERT_EQ(config.BadSpecialConfig.size(), 1u);
    EXPECT_EQ(config.BadSpecialConfig[0].fail.awardList, (std::vector<std::string>{"8|-10|mood"}));
    // Absent keys keep their zero values.
    const auto& bed = config.ItemConfig.at(ItemID::Chuang);
    EXPECT_TRUE(bed.des.empty());
    EXPECT_EQ(bed.datachangearray[0].cost, 0.f);
    EXPECT_EQ(bed.points[0].WorkingObj, "");
}

TEST_F(ConfigLookup, CurrentCampusViewsFollowTheCampus) {
    // curMapID returns a reference, so assigning to it switches campus. The two views must follow
    // on the next call, without a reload.
    Global::curMapID() = MapID::QingBei;
    EXPECT_EQ(Keys(config.ActivitySchedule()), (std::vector<int>{5, 3, 1}));
    EXPECT_EQ(Keys(config.TaskConfig()), (std::vector<int>{11, 10}));
    Global::curMapID() = MapID::ChuShi;
    EXPECT_EQ(Keys(config.ActivitySchedule()), (std::vector<int>{5}));
    // Id 5 exists on both campuses, so the key alone would not show which row came back. The name
    // does.
    EXPECT_EQ(config.ActivitySchedule().at(5).name, "class2");
    EXPECT_EQ(Keys(config.TaskConfig()), (std::vector<int>{20}));
    Global::curMapID() = MapID::Default;  // no rows for it
    EXPECT_TRUE(config.ActivitySchedule().empty());
    EXPECT_TRUE(config.TaskConfig().empty());
}

TEST_F(ConfigLookup, ScheduleByBuilding) {
    // The text includes the room count, so this counts warnings about a building with exactly four
    // rooms.
    const std::string warning = "建筑包含多个room: 4, 取第一个建筑, 如需要请指定";
    struct Case {
        MapID campus;
        BuildingID building;
        // 0 asks for no particular room, which makes the lookup fall back to the building's first
        // one.
        int room;
        int expectedActivity;  // 0: the zero record
        int warnings;
    };
    const Case cases[] = {
        // The building's first room (classroom, type 7) stands in; two activities list type 7 and the
        // first in file order wins.
        {MapID::QingBei, BuildingID::Teaching, 0, 5, 1},  {MapID::QingBei, BuildingID::Dormitory, 0, 3, 0},
        {MapID::QingBei, BuildingID::Teaching, 12, 1, 0},  // the toilet asked for directly
        {MapID::QingBei, BuildingID::Canteen, 0, 0, 0},    // no activity governs type 6
        {MapID::ChuShi, BuildingID::Teaching, 12, 5, 0},   // the other campus's schedule
        {MapID::ChuShi, BuildingID::Teaching, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "building " << static_cast<int>(c.building) << " room " << c.room
                                        << " campus " << static_cast<int>(c.campus));
        Global::curMapID() = c.campus;
        // A new capture per case keeps a warning from an earlier case out of this count.
        LogCapture log;
        auto activity = config.GetScheduleByBuildingId(static_cast<int>(c.building), c.room);
        EXPECT_EQ(activity.id, c.expectedActivity);
        if (c.expectedActivity == 0) {
            EXPECT_TRUE(activity.name.empty());
            EXPECT_TRUE(activity.impactRoomTypes.empty());
        }
        EXPECT_EQ(log.Count(warning), c.warnings);
    }
}

// With no first room to fall back to, the lookup must still return: it logs a count of 0 and
// answers with id 0.
TEST_F(ConfigLookup, ScheduleOfABuildingWithoutRoomsIsTheZeroRecord) {
    LogCapture log;
    EXPECT_EQ(config.GetScheduleByBuildingId(static_cast<int>(BuildingID::Gate), 0).id, 0);
    EXPECT_TRUE(log.Contains("建筑包含多个room: 0"));
}

// Save records as the level-up panel hands them over.
struct ItemRec {
    int id = 0;
    int Lv = 0;
};
// GetItemCheckTime accepts these local types, so it must be a template that relies on member
// names. Renaming id, Lv or items would break the match.
struct RoomRec {
    std::vector<ItemRec> items;
};

TEST_F(ConfigLookup, ItemCheckTimeOnRecords) {
    struct Case {
        const char* name;
        std::vector<ItemRec> items;
        // Position in items of the item being timed; the others are its neighbours.
        size_t item;
        int returnLv;
        float expected;
    };
    // The result is the item's own time at returnLv plus the time of each neighbour that boosts
    // it. In the fourth case the item gives 40 at level 2, 1020 adds 5 at level 1 and 1021 adds 3
    // at level 2, which makes 48.
    const Case cases[] = {
        {"own level only", {{1010, 2}}, 0, 2, 40},
        {"level 0 asks for the level-1 row", {{1010, 0}}, 0, 0, 30},
        {"the returned level, not the saved one", {{1010, 1}}, 0, 2, 40},
        {"boosting neighbours add their level's time", {{1010, 2}, {1020, 1}, {1021, 2}}, 0, 2, 40 + 5 + 3},
        {"a neighbour of level 0 adds nothing", {{1020, 0}, {1010, 1}}, 1, 1, 30},
        {"a neighbour that boosts other items adds nothing", {{1020, 2}, {1001, 1}}, 0, 2, 7},
        // 1021 boosts its own kind: the item itself is skipped by identity, an equal record is not.
        {"same kind counts, the item itself does not", {{1021, 1}, {1021, 2}}, 0, 1, 2 + 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The item passed below has to be an element of this very room, not of c.items. The lookup
        // skips the item by identity, so an equal record from another list would count as a
        // neighbour.
        RoomRec room{c.items};
        EXPECT_FLOAT_EQ(config.GetItemCheckTime(room.items[c.item], room, c.returnLv), c.expected);
    }
}

// A placed teaching building (index 0) with one classroom holding the given items.
struct PlacedRoom {
    // Plain pointers to components that sit on engine nodes; nothing here frees them.
    Objects::Building* building = nullptr;
    Objects::Room* room = nullptr;
    std::vector<Objects::Item*> items;
};

// Builds the node chain Environment, Teaching, Classroom, items in the running Game, so a Game
// must exist first. The node tree does not fill the component lists, so rooms and items are linked
// by hand. An item's position in the argument becomes its index in a uid.
PlacedRoom Place(const std::vector<ItemRec>& items) {
    auto& engine = Game::Current().Engine();
    PlacedRoom placed;
    engine::Node* env = engine.CreateNode("Environment");
    engine::Node* b = engine.CreateNode("Teaching", env);
    placed.building = b->AddComponent<Objects::Building>();
    placed.building->id = BuildingID::Teaching;
    engine::Node* r = engine.CreateNode("Classroom", b);
    placed.room = r->AddComponent<Objects::Room>();
    placed.room->id = RoomID::ClassicClassRoom;
    placed.building->rooms = {placed.room};
    // The index in the node name keeps two items of the same id apart.
    for (size_t i = 0; i < items.size(); ++i) {
        engine::Node* n = engine.CreateNode("Item" + std::to_string(i), r);
        auto* item = n->AddComponent<Objects::Item>();
        item->id = static_cast<ItemID>(items[i].id);
        item->Lv = items[i].Lv;
        placed.items.push_back(item);
    }
    placed.room->items = placed.items;
    return placed;
}

TEST_F(ConfigLookup, ItemCheckTimeOfPlacedItems) {
    auto placed = Place({{1010, 2}, {1020, 1}, {1021, 0}, {1020, 2}});
    // Level 2 of 1010 gives 40, the two 1020 items add 5 and 7 for levels 1 and 2, and 1021 adds
    // nothing at level 0.
    EXPECT_FLOAT_EQ(config.GetItemCheckTime(*placed.items[0]), 40 + 5 + 7);
    EXPECT_FLOAT_EQ(config.GetItemCheckTime(*placed.items[1]), 5);  // nothing boosts the blackboard

    // The zeros are positions: first teaching building, first room in it, first item in that room.
    // The uid form must reach the same 52 as the direct call above.
    const uint32_t deskUid = Global::GetItemUid(Global::GetRoomUid(BuildingID::Teaching, 0, 0), 0);
    EXPECT_FLOAT_EQ(config.GetItemCheckTime(deskUid), 52);
}

TEST_F(ConfigLookup, TimeBuffShortensUsesInItsBuilding) {
    auto placed = Place({{1010, 1}});
    const uint32_t buildingUid = Global::GetBuildingUid(BuildingID::Teaching, 0);
    const uint32_t roomUid = Global::GetRoomUid(buildingUid, 0);
    const uint32_t deskUid = Global::GetItemUid(roomUid, 0);
    // The hook captures the local placed by reference, so it must not outlive this test; the
    // assignment further down replaces it with one that captures nothing.
    GameConfigManager::TimeBuffOf() = [&](const Objects::Building& b) {
        return &b == placed.building ? 2.f : 1.f;
    };

    EXPECT_FLOAT_EQ(config.TimeAddition(roomUid), 2);
    // The time is divided by the factor: 30 at level 1 over 2 gives 15.
    EXPECT_FLOAT_EQ(config.GetItemCheckTime(deskUid), 15);
    EXPECT_FLOAT_EQ(config.GetItemCheckTime(*placed.items[0]), 30);  // the placed-item form has no buff
    EXPECT_FLOAT_EQ(config.TimeAddition(buildingUid), 1);            // not inside a room
    EXPECT_FLOAT_EQ(config.TimeAddition(Global::GetRoomUid(BuildingID::Dormitory, 0, 0)), 1);  // not placed

    GameConfigManager::TimeBuffOf() = [](const Objects::Building&) { return 0.f; };
    EXPECT_FLOAT_EQ(config.GetItemCheckTime(deskUid), 30);  // a zero factor is ignored, not divided by
}

// No shop is placed, so the uid leads to no item. The answer is 0 with exactly one log line, not
// an exception.
TEST_F(ConfigLookup, ItemCheckTimeOfAnUnplacedUidIsZero) {
    LogCapture log;
    EXPECT_EQ(config.GetItemCheckTime(Global::GetItemUid(Global::GetRoomUid(BuildingID::Shop, 0, 0), 0)),
              0.f);
    EXPECT_EQ(log.lines.size(), 1u);
}

// The expected ids are unsorted because the order of the answer is checked too. A building that no
// role lists gives an empty result.
TEST_F(ConfigLookup, RoleConfigByBuilding) {
    struct Case {
        BuildingID building;
        std::vector<int> roles;
    };
    const Case cases[] = {
        {BuildingID::Teaching, {5, 3}},
        {BuildingID::Dormitory, {8, 3}},  // 8 lists the dormitory twice and is answered once
        {BuildingID::Canteen, {}},
    };
    for (const auto& c : cases) {
        std::vector<int> ids;
        for (const auto& role : config.GetRoleConfigByBuildingID(c.building)) ids.push_back(role.id);
        EXPECT_EQ(ids, c.roles) << static_cast<int>(c.building);
    }
}

TEST_F(ConfigLookup, RoomType) {
    EXPECT_EQ(config.GetRoomType(RoomID::ToiletRoom), RoomType::CeSuo);
    EXPECT_EQ(config.GetRoomType(RoomID::BedRoom), RoomType::SuShe);
    // Capturing starts after the two successful lookups, so the single line belongs to the miss.
    LogCapture log;
    EXPECT_EQ(config.GetRoomType(RoomID::ShopRoom), RoomType::Default);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(ConfigParse, CellForms) {
    using namespace Ondo::Data;
    EXPECT_EQ(ParseIntList("7"), (std::vector<int>{7}));
    EXPECT_EQ(ParseIntList("3, 4,5"), (std::vector<int>{3, 4, 5}));
    // The whole cell has to read as integers separated by commas. A space after a comma is
    // accepted above, but an empty part or a space in place of the comma is not.
    for (const char* bad : {"", "a", "1,", ",1", "1;2", "1.5", "1 2"}) EXPECT_FALSE(ParseIntList(bad)) << bad;

    auto award = ParseAward("1|0.5|+{value}|{img}");
    ASSERT_TRUE(award);
    EXPECT_EQ(award->type, 1);
    EXPECT_FLOAT_EQ(award->value, 0.5f);
    EXPECT_EQ(award->des, "+{value}|{img}");  // the description keeps any further "|"
    // An empty description is allowed, while an empty value, as in "1||d" below, is refused.
    ASSERT_TRUE(ParseAward("8|-10|"));
    EXPECT_FLOAT_EQ(ParseAward("8|-10|")->value, -10);
    for (const char* bad : {"", "1|2", "x|1|d", "1|x|d", "1||d", "1.5|1|d"})
        EXPECT_FALSE(ParseAward(bad)) << bad;

    // The start may be later than the end, so a window can run past midnight.
    auto window = ParseHourWindow("22~6");
    ASSERT_TRUE(window);
    EXPECT_EQ(window->startTime, 22);
    EXPECT_EQ(window->endTime, 6);
    for (const char* bad : {"", "8-17", "8~", "~9", "8~25", "-1~3", "8~17~20"})
        EXPECT_FALSE(ParseHourWindow(bad)) << bad;
}

// Iteration follows insertion, not key order, and lookup by key must keep working after erasing
// and copying.
TEST(ConfigOrderedMap, OrderLookupAndCopies) {
    OrderedMap<int, std::string> m;
    EXPECT_TRUE(m.try_emplace(5, "five").second);
    EXPECT_TRUE(m.try_emplace(1, "one").second);
    EXPECT_FALSE(m.try_emplace(5, "again").second);  // duplicates are refused, the first stays
    // Indexing with an absent key adds it at the end.
    m[3] = "three";
    EXPECT_EQ(m.at(5), "five");
    EXPECT_EQ(Keys(m), (std::vector<int>{5, 1, 3}));
    OrderedMap<int, std::string> copy = m;
    m.erase(1);
    // Assigning to a key already present changes the value but leaves it in its place, so 5 stays
    // first.
    m.insert_or_assign(5, "FIVE");
    EXPECT_EQ(Keys(m), (std::vector<int>{5, 3}));
    EXPECT_EQ(Keys(copy), (std::vector<int>{5, 1, 3}));  // the copy has its own index
    EXPECT_EQ(copy.find(1)->second, "one");
    EXPECT_EQ(copy.at(5), "five");
    EXPECT_EQ(m.find(1), m.end());
    // For an absent key, at throws where find returns end.
    EXPECT_THROW(m.at(1), std::out_of_range);
}

}  // namespace
