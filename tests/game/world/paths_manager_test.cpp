// PathManager's own answers on a small open floor: flood matching and its fallback, nearest doors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavArea.h"
#include "foundation/Game.h"
#include "world/PathManager.h"

namespace {

using engine::Vec2;
using engine::Vec3;

struct LogLines {
    LogLines() {
        previous = engine::Log::SetListener(
            [this](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    ~LogLines() { engine::Log::SetListener(previous); }
    bool Contains(const std::string& s) const {
        for (auto& l : lines)
            if (l.find(s) != std::string::npos) return true;
        return false;
    }
    engine::Log::Listener previous;
    std::vector<std::string> lines;
};

// A 20 x 20 floor with one flood from (5, 0, 5); no GameManager, so the manager starts no floods itself.
struct Floor {
    Floor() {
        engine::nav::NavGraphDesc desc;
        desc.walkable.push_back(engine::nav::NavArea::Rect({0, 0}, {20, 20}));
        game.Engine().GetNav().Build(desc);
        pm = game.Engine().CreateNode("PathManager")->AddComponent<PathManager>();
        pm->m_FloodPaths.push_back(game.Engine().GetNav().StartFlood(origin));
        game.Engine().GetNav().ProcessFloods();
    }
    Game game;
    PathManager* pm = nullptr;
    Vec3 origin{5, 0, 5};
};

TEST(PathsFlood, MatchesOriginsWithinHalfAUnitAndFallsBackToASearch) {
    struct Case {
        const char* name;
        Vec3 to;
        bool fallback;
    };
    const Case cases[] = {
        {"at the origin", {5, 0, 5}, false},
        {"just inside the radius", {5.45f, 0, 5}, false},
        {"height does not count", {5, 3, 5}, false},
        {"just outside the radius", {5.55f, 0, 5}, true},
        {"far away", {-6, 0, -6}, true},
    };
    Floor floor;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogLines log;
        auto path = floor.pm->GetFloodPath(Vec3{-8, 0, -8}, c.to);
        ASSERT_TRUE(path.Ok());
        EXPECT_EQ(log.Contains("没有找到FLood路径"), c.fallback);
        // A flood path ends at its origin, a searched one at the target.
        Vec3 end = c.fallback ? Vec3{c.to.x, 0, c.to.z} : floor.origin;
        EXPECT_LT((path.points.back() - end).Length(), 0.05f);
    }
}

TEST(PathsFlood, ACutAcrossTheFloodStillFindsAWay) {
    Floor floor;
    // A wall between start and origin, built after the flood was computed, with a gap at the top.
    floor.game.Engine().GetNav().Graph()->Cut(engine::nav::NavArea::Rect({0, -2}, {1, 16}));
    auto path = floor.pm->GetFloodPath(Vec3{-5, 0, 5}, floor.origin);
    ASSERT_TRUE(path.Ok());
    auto* graph = floor.game.Engine().GetNav().Graph();
    for (size_t i = 1; i < path.points.size(); ++i)
        EXPECT_TRUE(graph->LineOfSight(path.points[i - 1], path.points[i])) << "leg " << i;
}

TEST(PathsNearPoint, NearestOnTheGroundPlaneEarlierOnTies) {
    Game game;
    auto& e = game.Engine();
    auto at = [&](const char* name, Vec3 p) {
        auto* n = e.CreateNode(name);
        n->SetLocalPosition(p);
        return n;
    };
    auto* a = at("a", {2, 0, 0});
    auto* b = at("b", {-2, 0, 0});
    auto* high = at("high", {0, 9, 1});  // nearest on the ground plane despite its height
    auto* far = at("far", {5, 0, 5});
    struct Case {
        const char* name;
        std::vector<engine::Node*> points;
        engine::Node* expected;
    };
    const Case cases[] = {
        {"equal distance: the first in the list", {a, b}, a},
        {"equal distance, other order", {b, a}, b},
        {"height ignored", {a, high, b}, high},
        {"missing entries skipped", {nullptr, far}, far},
        {"empty list", {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PathManager::GetNearPoint(Vec3{0, 0, 0}, c.points), c.expected);
    }
}

TEST(PathsFake, IsExactlyTheTwoPositions) {
    Floor floor;
    auto path = floor.pm->GetFakePath(Vec3{1, 0, 1}, Vec3{30, 0, 30});  // off the floor: no search
    ASSERT_TRUE(path.Ok());
    ASSERT_EQ(path.points.size(), 2u);
    EXPECT_EQ(path.points[1], (Vec3{30, 0, 30}));
}

}  // namespace
