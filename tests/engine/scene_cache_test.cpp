// The scene tree keeps answers between frames (activity in the hierarchy, world poses, the frame lists,
// the camera list); these tests change the tree in every way the game does and compare the kept
// answers with ones worked out from scratch.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "support/TempDir.h"

namespace {

using engine::Node;
using engine::Quat;
using engine::Vec3;

// Works activity out from the nodes' own flags alone: one inactive ancestor is enough for false,
// so Deep counts as inactive while Closed is shut, though its own flag is on. A null node gives
// true.
bool ActiveByWalk(const Node* n) {
    for (; n; n = n->Parent())
        if (!n->ActiveSelf()) return false;
    return true;
}

struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};

// Composes the pose from the root down by recursion; a root's local values are its world values.
// The parent's scale applies to the local offset first, then its rotation, then its position: Hall
// at (1, 0, 0) under Wing with scale 2 is offset by (2, 0, 0) before any turning.
Pose PoseByWalk(const Node* n) {
    if (!n->Parent()) return {n->LocalPosition(), n->LocalRotation(), n->LocalScale()};
    const Pose up = PoseByWalk(n->Parent());
    return {up.rotation * n->LocalPosition().Scale(up.scale) + up.position, up.rotation * n->LocalRotation(),
            up.scale.Scale(n->LocalScale())};
}

// Visits parents before children and goes through Children(), so inactive nodes are covered too.
// The callback must not add, move or remove nodes, because the loops are iterating over the live
// lists.
void ForEachNode(const engine::Engine& e, const std::function<void(const Node*)>& f) {
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const Node*)> walk = [&](const Node* n) {
        f(n);
        for (auto& ch : n->Children()) walk(ch.get());
    };
    for (auto& s : e.Scenes())
        for (auto& r : s->Roots()) walk(r.get());
}

// Totals over all instances of a component type. They are globals because the engine builds these
// components from scene data and the tests hold no pointer to them; SetUp clears them, or one
// test's counts would run into the next.
int g_starts = 0, g_updates = 0, g_lates = 0;

struct StartOnly : engine::Component {
    ENGINE_COMPONENT(StartOnly)
public:
    void Start() override { ++g_starts; }
};
struct Ticking : engine::Component {
    ENGINE_COMPONENT(Ticking)
public:
    void Update() override { ++g_updates; }
};
struct LateOnly : engine::Component {
    ENGINE_COMPONENT(LateOnly)
public:
    void LateUpdate() override { ++g_lates; }
};

class SceneCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_starts = g_updates = g_lates = 0;
        dir.Write("scenes/build.json", R"(["Campus"])");
        dir.Write("prefabs/Wing.json", R"({"name": "Wing", "position": [0, 0, 4], "scale": [2, 2, 2],
            "children": [{"name": "Hall", "position": [1, 0, 0], "rotation": [0, 90, 0],
                          "children": [{"name": "Desk", "position": [0, 0, 1]}]}]})");
        dir.Write("scenes/Campus.json", R"({"nodes": [
            {"name": "World", "position": [1, 0, 2], "rotation": [0, 30, 0], "children": [
                {"name": "Closed", "active": false, "children": [
                    {"name": "Inside", "children": [{"name": "Deep", "components": [{"type": "Ticking"}]}]}]},
                {"name": "Wing", "prefab": "prefabs/Wing", "active": false},
                {"name": "Open", "position": [0, 0, -3], "components": [{"type": "StartOnly"}, {"type": "LateOnly"}]}
            ]}
        ]})");
        engine::EngineOptions o;
        o.assetsRoot = dir.Path();
        e = std::make_unique<engine::Engine>(o);
        // Registration has to come before LoadScene, which looks up the "type" names in the scene
        // file.
        e->Registry().Register<StartOnly>();
        e->Registry().Register<Ticking>();
        e->Registry().Register<LateOnly>();
        e->LoadScene(0, engine::LoadSceneMode::Single);
    }
    // Find reaches inactive nodes below World, but FindNode does not return an inactive one, so
    // World itself must be active when this is called.
    Node* At(const char* path) { return e->FindNode("World")->Find(path); }
    void ExpectKeptAnswersMatch(const std::string& step) {
        // Asks every node for its kept answers after each step, so the next change meets answers
        // that were already read and have to be renewed.
        ForEachNode(*e, [&](const Node* n) {
            EXPECT_EQ(n->ActiveInHierarchy(), ActiveByWalk(n)) << step << ": " << n->Path();
            const Pose p = PoseByWalk(n);
            EXPECT_EQ(n->Position(), p.position) << step << ": " << n->Path();
            EXPECT_EQ(n->Rotation(), p.rotation) << step << ": " << n->Path();
            EXPECT_EQ(n->LossyScale(), p.scale) << step << ": " << n->Path();
        });
    }
    // Declared before the engine so that it is destroyed after it.
    TempDir dir;
    std::unique_ptr<engine::Engine> e;
};

TEST_F(SceneCacheTest, KeptActivityAndPosesFollowEveryChangeOfTheTree) {
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on one another and their order matters. Closed is opened before Inside is
    // shut, so it is Inside alone that turns Deep off; Desk leaves Hall before Hall leaves Wing,
    // after which the path Wing/Hall no longer exists. Shutting World comes last because At cannot
    // start from an inactive World.
    const std::vector<Step> steps = {
        {"as loaded", [] {}},
        {"inactive prefab opened", [&] { At("Wing")->SetActive(true); }},
        {"closed subtree opened", [&] { At("Closed")->SetActive(true); }},
        {"middle node shut", [&] { At("Closed/Inside")->SetActive(false); }},
        {"root moved", [&] { e->FindNode("World")->SetLocalPosition({5, 1, -2}); }},
        {"middle node moved, then its parent", [&] {
             // Nothing is read between these two moves, so the second one reaches a subtree whose
             // poses the first has already put out of date.
             At("Wing/Hall")->SetLocalPosition({2, 0, 1});
             At("Wing")->SetLocalPosition({0, 0, 6});
         }},
        {"root turned and scaled", [&] {
             Node* w = e->FindNode("World");
             w->SetLocalRotation(Quat::Euler({0, -45, 0}));
             w->SetLocalScale({1, 3, 1});
         }},
        {"leaf moved under a shut node", [&] { At("Wing/Hall/Desk")->SetParent(At("Closed/Inside")); }},
        {"node moved to the scene root", [&] { At("Wing/Hall")->SetParent(nullptr); }},
        {"node created under a shut node", [&] { e->CreateNode("New", At("Closed/Inside")); }},
        {"shut node reopened", [&] { At("Closed/Inside")->SetActive(true); }},
        {"whole world shut", [&] { e->FindNode("World")->SetActive(false); }},
    };
    for (const Step& s : steps) {
        s.change();
        ExpectKeptAnswersMatch(s.what);
    }
}

TEST_F(SceneCacheTest, ComponentsWithoutFrameWorkStillStartAndActivatedOnesJoinTheFrame) {
    for (int i = 0; i < 3; ++i) e->Step(0.1f);
    EXPECT_EQ(g_starts, 1);
    EXPECT_EQ(g_lates, 3) << "a component with only LateUpdate keeps getting it";
    EXPECT_EQ(g_updates, 0) << "the ticking component sits under an inactive node";
    At("Closed")->SetActive(true);
    for (int i = 0; i < 2; ++i) e->Step(0.1f);
    // Two steps give two updates: a component activated between frames is updated in the very next
    // one.
    EXPECT_EQ(g_updates, 2);
    At("Closed")->SetActive(false);
    e->Step(0.1f);
    EXPECT_EQ(g_updates, 2);
    EXPECT_NE(e->FindObjectOfType<StartOnly>(), nullptr) << "left the frame list, still found";
}

TEST_F(SceneCacheTest, MainCameraFollowsCamerasComingAndGoing) {
    EXPECT_EQ(engine::Camera::Main(*e), nullptr);
    auto* first = At("Open")->AddComponent<engine::Camera>();
    first->isMain = true;
    EXPECT_EQ(engine::Camera::Main(*e), first);
    auto* second = e->CreateNode("Second")->AddComponent<engine::Camera>();
    second->isMain = true;
    // Open sits under World, a root that was there before Second was created, so its camera comes
    // first.
    EXPECT_EQ(engine::Camera::Main(*e), first) << "two main cameras: the first in scene order";
    first->SetEnabled(false);
    EXPECT_EQ(engine::Camera::Main(*e), second);
    e->DestroyImmediate(second->GetNode());
    // The first camera still has isMain set but is disabled, so it does not count; enabling it
    // again is enough to bring it back.
    EXPECT_EQ(engine::Camera::Main(*e), nullptr);
    first->SetEnabled(true);
    EXPECT_EQ(engine::Camera::Main(*e), first);
}

}  // namespace
