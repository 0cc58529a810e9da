// The shipped campuses: every door reachable from the gate, every item spot from its room's door,
// with every item built (all floors cut), the door floods answering door paths once asked for, and the
// search as short as those floods.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/FloodPath.h"
#include "engine/nav/NavArea.h"
#include "engine/nav/NavGraph.h"
#include "foundation/Game.h"
#include "world/GameManager.h"
#include "world/PathManager.h"
#include "world/WorldObjects.h"
#include "world/paths/CampusGraph.h"

namespace {

using engine::Vec3;
using engine::nav::NavGraph;
using engine::nav::PathStatus;

engine::Node* InstantiateRoot(Game& game, const std::string& scene, const std::string& name) {
    auto& resources = game.Engine().GetResources();
    auto doc = resources.LoadJson("scenes/" + scene);
    for (const auto& desc : doc->at("nodes"))
        if (desc.value("name", "") == name)
            return game.Engine().Instantiate(desc, nullptr, resources.DisplayName("scenes/" + scene));
    return nullptr;
}

// A spot counts as on the floor when the graph's nearest walkable point is this close.
constexpr float kOnFloor = 0.5f;

void ExpectOnFloor(const NavGraph& graph, Vec3 p, const std::string& what) {
    auto near = graph.NearestWalkable(p);
    ASSERT_TRUE(near.found) << what;
    EXPECT_LT(near.distance, kOnFloor) << what << " stands off the floor";
}

void ExpectConnected(const NavGraph& graph, Vec3 a, Vec3 b, const std::string& what) {
    std::vector<Vec3> out;
    EXPECT_EQ(graph.FindPath(a, b, out), PathStatus::Complete) << what;
}

const char* const kCampuses[] = {"QingBei", "ChuShi"};

void CheckReachable(const std::string& scene) {
    Game game;
    engine::Node* env = InstantiateRoot(game, scene, "Environment");
    engine::Node* areas = InstantiateRoot(game, scene, "NavAreas");
    engine::Node* paths = InstantiateRoot(game, scene, "PathManager");
    engine::Node* spawner = InstantiateRoot(game, scene, "Spawner");
    ASSERT_TRUE(env && areas && paths && spawner);
    engine::Node* gate = paths->Find("Gate");
    ASSERT_NE(gate, nullptr);

    auto desc = Paths::CollectAreas(areas, 0.5f);
    ASSERT_FALSE(desc.walkable.empty());
    NavGraph graph(desc);
    auto buildings = Objects::CollectBuildings(env);
    ASSERT_FALSE(buildings.empty());
    // Every item built: each model cuts its floor.
    for (auto* b : buildings)
        for (auto* r : b->rooms)
            for (auto* it : r->items)
                for (auto& ch : it->GetNode()->Children())
                    if (ch->mesh) graph.Cut(engine::nav::NavArea::Footprint(*ch));

    ExpectOnFloor(graph, gate->Position(), "gate");
    for (auto& p : spawner->Find("Points")->Children()) {
        ExpectOnFloor(graph, p->Position(), p->Path());
        ExpectConnected(graph, p->Position(), gate->Position(), p->Path() + " to the gate");
    }
    for (auto* b : buildings) {
        // Special-event spots in front of and beside the building.
        for (const char* group : {"SEPoints/Good", "SEPoints/Bad"})
            for (auto& p : b->GetNode()->Find(group)->Children()) {
                ExpectOnFloor(graph, p->Position(), p->Path());
                ExpectConnected(graph, gate->Position(), p->Position(), p->Path() + " from the gate");
            }
        for (auto* r : b->rooms) {
            const std::string room = r->GetNode()->Path();
            ASSERT_FALSE(r->inPoints.empty()) << room;
            ASSERT_EQ(r->inPoints.size(), r->outPoints.size()) << room;
            for (size_t d = 0; d < r->inPoints.size(); ++d) {
                Vec3 in = r->inPoints[d]->Position(), out = r->outPoints[d]->Position();
                ExpectOnFloor(graph, in, room + " in-spot");
                ExpectOnFloor(graph, out, room + " out-spot");
                ExpectConnected(graph, gate->Position(), in, room + " door from the gate");
                // The doorway is the way in: the out-spot lies inside, the in-spot outside the room.
                EXPECT_TRUE(graph.LineOfSight(in, out)) << room << " doorway";
            }
            Vec3 door = r->outPoints[0]->Position();
            // Queue slots are stood on: the room's own and every counter's.
            std::vector<engine::Node*> slots = r->queuePoints;
            for (auto* it : r->items)
                slots.insert(slots.end(), it->queuePoints.begin(), it->queuePoints.end());
            for (auto* q : slots) {
                ExpectOnFloor(graph, q->Position(), q->Path());
                ExpectConnected(graph, door, q->Position(), q->Path() + " from the door");
            }
            for (auto* it : r->items)
                for (auto* p : it->points) {
                    p->Setup();
                    const std::string spot = p->GetNode()->Path();
                    ExpectOnFloor(graph, p->walkPoint->Position(), spot + " walk spot");
                    ExpectConnected(graph, door, p->walkPoint->Position(), spot + " from the door");
                }
        }
    }
}

// The campus scene as it loads: its PathManager builds the graph and floods from every door.
void CheckFloods(int buildIndex) {
    Game game;
    struct Lines {
        std::vector<std::string> all;
        engine::Log::Listener previous;
    } log;
    log.previous = engine::Log::SetListener(
        [&log](engine::LogLevel, std::string_view line) { log.all.emplace_back(line); });
    game.Engine().LoadScene(buildIndex, engine::LoadSceneMode::Single);
    auto* pm = PathManager::GetInstance();
    auto* gm = GameManager::GetInstance();
    for (int frame = 0; frame < 50 && pm && !pm->IsCalculated; ++frame) game.Engine().Step(0.02f);
    engine::Log::SetListener(log.previous);
    ASSERT_TRUE(pm && gm);
    ASSERT_TRUE(pm->IsCalculated);
    ASSERT_NE(pm->Gate, nullptr);
    ASSERT_NE(game.Engine().GetNav().Graph(), nullptr);

    size_t doors = 0;
    for (auto* r : gm->GetRooms()) doors += r->inPoints.size();
    EXPECT_EQ(pm->m_FloodPaths.size(), doors);
    EXPECT_EQ(pm->floodPathSum, static_cast<int>(doors));
    EXPECT_NE(std::find(log.all.begin(), log.all.end(), std::to_string(doors) + "个路径计算完毕"),
              log.all.end());
    // Nothing is flooded at load: a door's flood is worked out once a path to it is asked for, and a
    // search answers meanwhile.
    for (const auto& f : pm->m_FloodPaths) EXPECT_FALSE(f->IsDone());
    for (auto* r : gm->GetRooms()) {
        auto path = pm->GetFloodPath(pm->Gate->Position(), r->inPoints[0]->Position());
        ASSERT_TRUE(path.Ok()) << r->GetNode()->Path();
        EXPECT_LT((path.points.back() - r->inPoints[0]->Position()).Length(), kOnFloor);
    }
    // The demanded floods come in, in the order asked for, over the next frames.
    const auto& first = pm->m_FloodPaths.front();
    for (int frame = 0; frame < 60 && !first->IsDone(); ++frame) game.Engine().Step(0.02f);
    ASSERT_TRUE(first->IsDone());
    Vec3 door = gm->GetRooms().front()->inPoints[0]->Position();
    auto traced = pm->GetFloodPath(pm->Gate->Position(), door);
    EXPECT_EQ(traced.points, first->Trace(pm->Gate->Position()).points);
    EXPECT_EQ(traced.points.back(), first->OriginPoint());
}

// Searched paths from doors to item spots against the floods from those doors, which follow shortest
// cell chains: about as short, each and on the whole.
void CheckSearchAgainstFloods(const std::string& scene) {
    Game game;
    engine::Node* env = InstantiateRoot(game, scene, "Environment");
    engine::Node* areas = InstantiateRoot(game, scene, "NavAreas");
    ASSERT_TRUE(env && areas);
    auto graph = std::make_shared<NavGraph>(Paths::CollectAreas(areas, 0.5f));
    std::vector<Vec3> doors, spots;
    for (auto* b : Objects::CollectBuildings(env))
        for (auto* r : b->rooms) {
            for (auto* p : r->inPoints) doors.push_back(p->Position());
            for (auto* it : r->items) {
                for (auto& ch : it->GetNode()->Children())
                    if (ch->mesh) graph->Cut(engine::nav::NavArea::Footprint(*ch));
                for (auto* p : it->points) {
                    p->Setup();
                    spots.push_back(p->walkPoint->Position());
                }
            }
        }
    ASSERT_FALSE(doors.empty() || spots.empty());
    double sum = 0, sumRef = 0;
    int compared = 0;
    for (size_t d = 0; d < doors.size(); d += 9) {
        engine::nav::FloodPath flood(doors[d]);
        flood.Compute(graph);
        for (size_t s = d % 13; s < spots.size(); s += spots.size() / 12 + 1) {
            auto ref = flood.Trace(spots[s]);
            auto path = graph->FindPath(spots[s], doors[d]);
            ASSERT_EQ(ref.Ok(), path.Ok()) << "door " << d << " spot " << s;
            if (!path.Ok()) continue;
            EXPECT_EQ(path.points.back(), ref.points.back());
            EXPECT_LE(path.Length(), ref.Length() * 1.05f + 0.3f) << "door " << d << " spot " << s;
            sum += path.Length();
            sumRef += ref.Length();
            ++compared;
        }
    }
    EXPECT_GT(compared, 40);
    EXPECT_LE(sum, sumRef * 1.01);
}

TEST(PathsCampus, DoorsAndItemSpotsAreReachableWithEveryItemBuilt) {
    for (const char* scene : kCampuses) {
        SCOPED_TRACE(scene);
        CheckReachable(scene);
    }
}

TEST(PathsCampus, SearchedPathsAreAsShortAsTheFloodsFromTheDoors) {
    for (const char* scene : kCampuses) {
        SCOPED_TRACE(scene);
        CheckSearchAgainstFloods(scene);
    }
}

TEST(PathsCampus, FloodsFromEveryDoorAnswerTheGate) {
    for (int buildIndex : {1, 2}) {
        SCOPED_TRACE(buildIndex);
        CheckFloods(buildIndex);
    }
}

}  // namespace
