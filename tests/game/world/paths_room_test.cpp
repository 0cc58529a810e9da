// Door and item spots of a role's target: a room with two doors on an open floor.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/Engine.h"
#include "engine/nav/NavAgent.h"
#include "foundation/Game.h"
#include "world/GameManager.h"
#include "world/PathManager.h"
#include "world/RoleBase.h"
#include "world/WorldObjects.h"

namespace {

using engine::Vec3;
using nlohmann::json;
using Dir = PathManager::SeekDir;

// Adds nothing to RoleBase. The tests steer it only through its target uid, its node's position
// and the agent on the same node.
struct PathRole : Objects::Roles::RoleBase {
    ENGINE_COMPONENT(PathRole)
};

json At(const char* name, Vec3 p, json children = json::array()) {
    return {{"name", name}, {"position", {p.x, p.y, p.z}}, {"children", children}};
}

// A register room at the origin, 10 x 10, doors at x = -2 and x = +2 on its front (z = -5): in-spots
// at z = -6, out-spots at z = -4. One desk point with its walk and act spots.
json Scene() {
    // A braced list becomes a JSON object only when every element is a two-item list starting with
    // a string; otherwise it becomes an array. The two At results therefore form an array of
    // children, while a component list needs an extra pair of braces around its single object.
    json point = At("Point_0", {0, 0, 2}, {At("walk", {0, 0, -1}), At("act", {0, 0, 0})});
    point["components"] = {
        {{"type", "ItemPoint"}, {"roleId", 1}, {"walkPoint", "walk"}, {"actPoint", "act"}}};
    json item = At("Counter", {0, 0, 3}, {point});
    item["components"] = {{{"type", "Item"}, {"id", 1034}}};
    json room = At("Room0", {0, 0, 0},
                   {At("In0", {-2, 0, -6}), At("Out0", {-2, 0, -4}), At("In1", {2, 0, -6}),
                    At("Out1", {2, 0, -4}), item});
    // {"In0", "In1"} stays an array because its elements are plain strings. The position in it is
    // the door index: In0 and Out0 make door 0, In1 and Out1 door 1.
    room["components"] = {{{"type", "Room"},
                           {"id", 1},
                           {"index", 0},
                           {"inPoints", {"In0", "In1"}},
                           {"outPoints", {"Out0", "Out1"}}}};
    json building = At("Register_0", {0, 0, 0}, {room});
    building["components"] = {{{"type", "Building"}, {"id", 1}, {"index", 0}}};
    json areas = At("NavAreas", {0, 0, 0}, {At("Floor", {0, 0, 0})});
    areas["children"][0]["components"] = {{{"type", "WalkableArea"}, {"size", {30, 30}}}};
    json paths = {{"name", "PathManager"}, {"components", {{{"type", "PathManager"}}}}};
    return {{"name", "Root"},
            {"children", {{{"name", "Environment"}, {"children", {building}}}, areas, paths}}};
}

// The scene goes in before GameManager, and the role is added only once the frames below have run.
// Its target is the room, which is where GetRoleRoomPath gets the doors from.
struct Campus {
    Campus() {
        game.Engine().Instantiate(Scene(), nullptr, "fixture");
        gm = game.Engine().CreateNode("GameManager")->AddComponent<GameManager>();
        // The instance is looked up again on each pass because it may not exist yet. At most five
        // frames run, so a manager that never finishes shows up as a failed IsCalculated check
        // rather than a hang.
        for (int i = 0; i < 5 && !(PathManager::GetInstance() && PathManager::GetInstance()->IsCalculated);
             ++i)
            game.Engine().Step(0.02f);
        pm = PathManager::GetInstance();
        room = gm->GetRooms().at(0);
        auto* node = game.Engine().CreateNode("Role");
        agent = node->AddComponent<engine::nav::NavAgent>();
        role = node->AddComponent<PathRole>();
        role->TargetUid = room->Uid;
    }
    Game game;
    GameManager* gm = nullptr;
    PathManager* pm = nullptr;
    Objects::Room* room = nullptr;
    engine::nav::NavAgent* agent = nullptr;
    PathRole* role = nullptr;
};

// A fixedIdx of -1 asks for the nearest door, a valid index forces that door, and an index past
// the last door counts as -1.
TEST(PathsRoom, DoorSpotsByDirectionAndIndex) {
    Campus c;
    ASSERT_NE(c.pm, nullptr);
    ASSERT_TRUE(c.pm->IsCalculated);
    ASSERT_EQ(c.pm->m_FloodPaths.size(), 2u);
    struct Case {
        const char* name;
        Vec3 from;
        Dir dir;
        int fixedIdx;
        Vec3 end;
        bool straight, constrained;
    };
    // From (3, 0, -10) the squared distance to In1 is 1 + 16 = 17 and to In0 25 + 16 = 41, so door
    // 1 wins unless an index is given. From (0, 0, -10) both are 20 and the earlier door is taken.
    const Case cases[] = {
        {"equally near: the first door", {0, 0, -10}, Dir::ToIn, -1, {-2, 0, -6}, false, true},
        {"nearer to the second door", {3, 0, -10}, Dir::ToIn, -1, {2, 0, -6}, false, true},
        {"fixed door wins over the nearer", {3, 0, -10}, Dir::ToIn, 0, {-2, 0, -6}, false, true},
        {"through the doorway inwards", {2, 0, -6}, Dir::InToOut, -1, {2, 0, -4}, true, false},
        {"through the doorway outwards", {-2, 0, -4}, Dir::OutToIn, -1, {-2, 0, -6}, true, false},
        {"to the inner spot, searched", {1, 0, 3}, Dir::ToOut, -1, {2, 0, -4}, false, true},
        {"leaving by door 0 from anywhere", {1.9f, 0, -3}, Dir::ToOut, 0, {-2, 0, -4}, false, true},
        {"a door that does not exist: the nearest", {3, 0, -10}, Dir::ToIn, 5, {2, 0, -6}, false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c.role->GetNode()->SetLocalPosition(k.from);
        // Starts as the opposite of the expected value, so the check after the call passes only if
        // GetRoleRoomPath itself wrote the flag.
        c.agent->constrainInsideGraph = !k.constrained;
        auto path = c.pm->GetRoleRoomPath(c.role, k.dir, k.fixedIdx);
        ASSERT_TRUE(path.Ok());
        EXPECT_LT((path.points.back() - k.end).Length(), 0.05f);
        // Doorway crossings are just start and end. Searched paths may have more points, so their
        // count is left open.
        if (k.straight) { EXPECT_EQ(path.points.size(), 2u); }
        EXPECT_EQ(c.agent->constrainInsideGraph, k.constrained);
    }
}

TEST(PathsRoom, NoRoomNoPath) {
    Campus c;
    c.role->TargetUid = 0;
    EXPECT_TRUE(c.pm->GetRoleRoomPath(c.role, Dir::ToIn).points.empty());
    // With the target valid again, the direction value is the only reason left for an empty path.
    c.role->TargetUid = c.room->Uid;
    EXPECT_TRUE(c.pm->GetRoleRoomPath(c.role, static_cast<Dir>(7)).points.empty());
}

// ToIn and ToOut choose between the two spots of the item point named by the role's TargetUid. A
// null answer means the direction has no spot, whereas a target that is no item point yields the
// role's own node.
TEST(PathsRoom, ItemSpotsOfTheTargetPoint) {
    Campus c;
    auto* point = c.room->items.at(0)->points.at(0);
    struct Case {
        const char* name;
        uint32_t target;
        Dir dir;
        engine::Node* expected;
    };
    const Case cases[] = {
        {"to the walk spot", point->uid, Dir::ToIn, point->walkPoint},
        {"to the act spot", point->uid, Dir::ToOut, point->actPoint},
        {"doorway directions answer none", point->uid, Dir::InToOut, nullptr},
        {"a target that is no point: the role itself", c.room->Uid, Dir::ToIn, c.role->GetNode()},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c.role->TargetUid = k.target;
        EXPECT_EQ(c.pm->GetRoleItemPoint(c.role, k.dir), k.expected);
    }
}

}  // namespace
