// The wall builder: blocks laid out from the origin, one blocking area over the whole wall.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "foundation/Game.h"
#include "world/paths/CampusGraph.h"
#include "world/paths/WallGenerator.h"

namespace {

using engine::Vec2;
using engine::Vec3;

TEST(PathsWall, UnitCubesAndOneBlockingArea) {
    Game game;
    auto* gen = game.Engine().CreateNode("WallTool")->AddComponent<Paths::WallGenerator>();
    gen->x = 3;
    gen->z = 2;
    engine::Node* wall = gen->Generator();
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->Name(), "wall");
    ASSERT_EQ(wall->Children().size(), 6u);
    engine::Node* last = wall->Find("wall_2_1");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Position(), (Vec3{2.5f, 0.5f, 1.5f}));  // mesh centre of block (2, 1)

    auto desc = Paths::CollectAreas(wall, 0.5f);
    ASSERT_TRUE(desc.walkable.empty());
    ASSERT_EQ(desc.blocked.size(), 1u);
    EXPECT_EQ(desc.blocked[0].Min(), (Vec2{0, 0}));
    EXPECT_EQ(desc.blocked[0].Max(), (Vec2{3, 2}));
}

}  // namespace
