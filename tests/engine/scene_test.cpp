/*
 * Loads small scenes from JSON in a temporary folder and checks loading, lifecycle order,
 * destruction and error reports. Probe components append "tag:event" to a list that the fixture
 * owns and reaches them through a global pointer, so a test reads the order of calls from that
 * list. SetUp only writes the files; a test builds its engine with Make, then loads a scene by its
 * index in build.json, 0 for Boot and 1 for Campus.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/ContentError.h"
#include "support/TempDir.h"

namespace {

// Set for the length of one test. TearDown clears it before the fixture's members are destroyed,
// so probes that go down with the engine record nothing.
std::vector<std::string>* g_events = nullptr;

struct Probe : engine::Component {
    ENGINE_COMPONENT(Probe)
public:
    std::string tag;
    // A missing tag becomes an empty one, while a tag that is not a string makes the JSON library
    // throw.
    void Deserialize(const nlohmann::json& f) override { tag = f.value("tag", ""); }
    void Note(const char* what) {
        if (g_events) g_events->push_back(tag + ":" + what);
    }
    void Awake() override { Note("awake"); }
    void OnEnable() override { Note("enable"); }
    void Start() override { Note("start"); }
    void Update() override { Note("update"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events = &events;
        dir.Write("scenes/build.json", R"(["Boot", "Campus"])");
        dir.Write("scenes/Boot.json", R"({"nodes": [{"name": "Keeper", "components": [{"type": "Probe", "tag": "keeper"}]}]})");
        dir.Write("scenes/Campus.json", R"({"nodes": [
            {"name": "World", "position": [1, 0, 2], "children": [
                {"name": "Building", "position": [1, 0, 0], "components": [{"type": "Probe", "tag": "b"}],
                 "children": [{"name": "Room", "active": false, "components": [{"type": "Probe", "tag": "r"}]}]}
            ]}
        ]})");
    }
    void TearDown() override { g_events = nullptr; }
    // Builds a fresh engine over the files as they are now. The reference is good until e is reset
    // or Make is called again.
    engine::Engine& Make() {
        engine::EngineOptions o;
        o.assetsRoot = dir.Path();
        e = std::make_unique<engine::Engine>(o);
        e->Registry().Register<Probe>();
        return *e;
    }
    TempDir dir;
    std::vector<std::string> events;
    std::unique_ptr<engine::Engine> e;
};

TEST_F(SceneTest, HeldLoadStopsAtNinetyPercentUntilReleased) {
    auto& engine = Make();
    auto op = engine.LoadSceneAsync(1, engine::LoadSceneMode::Additive);
    // Has to be set before the first Step, or the load could activate its scene while the loop
    // runs.
    op->allowSceneActivation = false;
    for (int i = 0; i < 10; ++i) engine.Step(0.1f);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine.FindNode("World"), nullptr);
    op->allowSceneActivation = true;
    // With the load held at 0.9, a single step after the release is enough to activate the scene
    // and finish.
    engine.Step(0.1f);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.f);
    ASSERT_NE(engine.FindNode("World/Building"), nullptr);
    // The inactive room exists but has not woken up.
    EXPECT_EQ(std::count(events.begin(), events.end(), "r:awake"), 0);
    EXPECT_EQ(events.front(), "b:awake");
}

TEST_F(SceneTest, TransformsComposeAndPathsResolve) {
    auto& engine = Make();
    engine.LoadScene(1, engine::LoadSceneMode::Single);
    engine::Node* building = engine.FindNode("World/Building");
    ASSERT_NE(building, nullptr);
    // World at (1, 0, 2) plus Building's local (1, 0, 0); neither is turned or scaled, so the
    // positions simply add.
    EXPECT_EQ(building->Position(), (engine::Vec3{2, 0, 2}));
    EXPECT_EQ(engine.FindNode("World")->Find("Building/Room")->Name(), "Room");
    EXPECT_EQ(engine.FindNode("Room"), nullptr) << "inactive nodes are not found by name";
}

TEST_F(SceneTest, LifecycleOrderAndActivation) {
    auto& engine = Make();
    engine.LoadScene(1, engine::LoadSceneMode::Single);
    engine.Step(0.1f);
    engine::Node* room = engine.FindNode("World")->Find("Building/Room");
    room->SetActive(true);
    engine.Step(0.1f);
    room->SetActive(false);
    // Awake and enable come at once, on load or in SetActive, while start waits for the next step.
    // It then runs right before the component's own first update and not ahead of everyone's: in
    // the second step b updates before r starts. Shutting the room gives a disable and no destroy.
    EXPECT_EQ(events, (std::vector<std::string>{"b:awake", "b:enable", "b:start", "b:update", "r:awake", "r:enable",
                                                "b:update", "r:start", "r:update", "r:disable"}));
}

TEST_F(SceneTest, SingleLoadReplacesScenesButKeepsPersistentNodes) {
    auto& engine = Make();
    engine.LoadScene(0, engine::LoadSceneMode::Single);
    engine.DontDestroyOnLoad(engine.FindNode("Keeper"));
    engine.LoadScene(1, engine::LoadSceneMode::Additive);
    // Replaces both Boot and the Campus added above. The b:destroy counted below is that of the
    // earlier Campus; the new copy is still alive. Keeper survives, and what holds it is not
    // counted in Scenes().
    engine.LoadScene(1, engine::LoadSceneMode::Single);
    EXPECT_NE(engine.FindNode("Keeper"), nullptr);
    EXPECT_EQ(engine.Scenes().size(), 1u);
    EXPECT_EQ(std::count(events.begin(), events.end(), "keeper:destroy"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "b:destroy"), 1);
}

TEST_F(SceneTest, DeferredDestroyHappensAtEndOfFrameAndRefsGoNull) {
    auto& engine = Make();
    engine.LoadScene(1, engine::LoadSceneMode::Single);
    engine::Ref<engine::Node> building = engine.FindNode("World/Building");
    engine.Destroy(building.Get());
    EXPECT_TRUE(building);
    engine.Step(0.1f);
    EXPECT_FALSE(building);
    // Room's probe sits under Building and goes with it, so no Probe is left in the scene.
    EXPECT_EQ(engine.FindObjectOfType<Probe>(true), nullptr);
}

TEST_F(SceneTest, DelayedDestroysWaitTheirTimeAndKeepTheirOrder) {
    auto& engine = Make();
    // With steps of 0.1 s, b and d go in the first step in the order they were asked for, c in the
    // second (0.2 is past 0.15) and a in the third (0.3 is past 0.25), although a was asked for
    // first.
    const std::pair<const char*, float> asked[] = {{"a", 0.25f}, {"b", 0}, {"c", 0.15f}, {"d", 0}};
    for (const auto& [tag, delay] : asked) {
        engine::Node* n = engine.CreateNode(tag);
        // The tag is set after AddComponent returns, so hooks that run inside that call would note
        // an empty tag; the test looks at destroy events alone.
        n->AddComponent<Probe>()->tag = tag;
        engine.Destroy(n, delay);
    }
    auto destroyed = [&] {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.ends_with(":destroy")) out.push_back(e.substr(0, e.find(':')));
        return out;
    };
    const std::vector<std::vector<std::string>> afterStep = {{"b", "d"}, {"b", "d", "c"}, {"b", "d", "c", "a"}};
    for (const auto& want : afterStep) {
        engine.Step(0.1f);
        EXPECT_EQ(destroyed(), want);
    }
}

TEST_F(SceneTest, BrokenSceneFilesNameFileRowAndKey) {
    // A prefab whose child is broken: the message names the prefab's own file and the place inside it.
    dir.Write("prefabs/Bad.json", R"({"name": "Bad", "children": [{"name": "X", "scale": "big"}]})");
    // The file is matched as a part of the reported path, which also holds the temporary folder;
    // row and key must match exactly.
    struct Case {
        const char* text;
        const char* file;
        const char* row;
        const char* key;
    };
    // A row is the path down to the broken entry, with each name in parentheses where the entry
    // has one: the second child of the second node reads "nodes[1] (B)/children[1] (D)". Inside a
    // prefab the path starts again from the prefab and uses its own name, Bad, not the name Wing
    // that the scene gives it. The key is the innermost one, "center" and not "mesh".
    const Case cases[] = {
        {R"({"nodes": [{"name": "A", "components": [{"type": "Nope"}]}]})", "Campus.json", "nodes[0] (A).components[0]",
         "type"},
        {R"({"nodes": [{"name": "A", "position": [1, 2]}]})", "Campus.json", "nodes[0] (A)", "position"},
        {R"({"nodes": [{"active": true}]})", "Campus.json", "nodes[0]", "name"},
        {R"({"nodes": [{"name": "A"}, {"name": "B", "children": [{"name": "C"}, {"name": "D", "mesh": {"center": [1]}}]}]})",
         "Campus.json", "nodes[1] (B)/children[1] (D)", "center"},
        {R"({"nodes": [{"name": "A", "children": [{"prefab": 3}]}]})", "Campus.json", "nodes[0] (A)/children[0]",
         "prefab"},
        {R"({"nodes": [{"name": "A", "children": [{"prefab": "prefabs/Bad", "name": "Wing"}]}]})", "Bad.json",
         "prefabs/Bad (Bad)/children[0] (X)", "scale"},
        {R"({"things": []})", "Campus.json", "", "nodes"},
        {R"({"nodes": [)", "Campus.json", "", ""},
    };
    for (const auto& c : cases) {
        dir.Write("scenes/Campus.json", c.text);
        auto& engine = Make();
        try {
            engine.LoadScene(1, engine::LoadSceneMode::Single);
            // Reached only when the load did not throw. It records a failure without leaving the
            // loop, so the remaining cases still run; an exception of another type would escape
            // and end the test.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const engine::ContentError& err) {
            EXPECT_NE(err.File().find(c.file), std::string::npos) << err.what();
            EXPECT_EQ(err.Row(), c.row) << err.what();
            EXPECT_EQ(err.Key(), c.key) << err.what();
        }
        // Drops the engine before the next Make, which would otherwise build the new one while the
        // old is still alive.
        e.reset();
    }
}

}  // namespace
