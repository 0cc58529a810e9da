/*
 * Compares three kinds of singleton: a plain object made on first use, a component made on first
 * use that survives scene switches, and a scene component that is found but never created. Init
 * counters show that each accepted instance is initialised once. The fixture supplies the Game
 * that holds the instances, so replacing the Game empties the slots.
 */
#include <gtest/gtest.h>

#include "foundation/Singleton.h"
#include "support/GameFixture.h"

namespace {

struct Counters {
    int inits = 0;
};

class PlainManager : public SingletonBase<PlainManager> {
public:
    // PlainManager and KeptManager add to the same Counters, so a test that expects an exact count
    // should use only one of them.
    void Init() override { ++GameStatic<Counters>().inits; }
};

class KeptManager : public PersistentSingleton<KeptManager> {
    ENGINE_COMPONENT(KeptManager)
public:
    void Init() override { ++GameStatic<Counters>().inits; }
};

class CampusManager : public SceneSingleton<CampusManager> {
    ENGINE_COMPONENT(CampusManager)
public:
    int initCount = 0;
    void Init() override { ++initCount; }
};

using SingletonTest = GameFixture;

TEST_F(SingletonTest, PlainManagerIsCreatedOnceWithOneInit) {
    EXPECT_FALSE(PlainManager::HasInstance());
    PlainManager* first = &PlainManager::instance();
    EXPECT_EQ(first, &PlainManager::instance());
    EXPECT_EQ(GameStatic<Counters>().inits, 1);
    PlainManager::DestroyInstance();
    EXPECT_FALSE(PlainManager::HasInstance());
}

TEST_F(SingletonTest, EachGameContextHasItsOwnSlots) {
    PlainManager::instance();
    // The old Game is destroyed before the next is built. Assigning directly would construct the
    // new one while the old was still alive.
    game.reset();
    game = std::make_unique<Game>();
    EXPECT_FALSE(PlainManager::HasInstance());
}

TEST_F(SingletonTest, PersistentManagerIsCreatedUnderBootObjAndSurvivesSceneSwitch) {
    KeptManager* m = KeptManager::GetInstance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetNode()->Name(), "KeptManager");
    ASSERT_NE(m->GetNode()->Parent(), nullptr);
    EXPECT_EQ(m->GetNode()->Parent()->Name(), "BootObj");
    EXPECT_EQ(KeptManager::GetInstance(), m);
    EXPECT_EQ(GameStatic<Counters>().inits, 1);
    // The Ref is taken before the scene switch, so it shows that this very component survived and
    // was not replaced by a new one.
    engine::Ref<KeptManager> ref = m;
    Engine().LoadScene(1, engine::LoadSceneMode::Single);
    EXPECT_TRUE(ref);
    EXPECT_EQ(KeptManager::GetInstance(), m);
}

TEST_F(SingletonTest, DuplicateSceneObjectIsDestroyedUninitialised) {
    engine::Node* a = Engine().CreateNode("A");
    auto* first = a->AddComponent<CampusManager>();
    engine::Node* b = Engine().CreateNode("B");
    auto* second = b->AddComponent<CampusManager>();
    EXPECT_EQ(CampusManager::GetInstance(), first);
    EXPECT_EQ(first->initCount, 1);
    // The rejected component can still be read here because its node is destroyed only by the Step
    // below.
    EXPECT_EQ(second->initCount, 0);
    engine::Ref<engine::Node> dup = b;
    Step();
    EXPECT_FALSE(dup);
    EXPECT_EQ(CampusManager::GetInstance(), first);
}

TEST_F(SingletonTest, SceneManagerSlotEmptiesWithItsScene) {
    EXPECT_EQ(CampusManager::GetInstance(), nullptr) << "a scene singleton is never created";
    engine::Node* n = Engine().CreateNode("Campus");
    n->AddComponent<CampusManager>();
    EXPECT_TRUE(CampusManager::HasInstance());
    // The slot has to be empty right after the destruction, with no frame in between.
    Engine().DestroyImmediate(n);
    EXPECT_FALSE(CampusManager::HasInstance());
}

}  // namespace
