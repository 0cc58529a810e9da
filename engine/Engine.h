#pragma once
// The engine instance: frame loop, scene tree, routines, and the platform services (time, random,
// clock, stored settings, key-value store, resources). Game code reaches it through its context.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavWorld.h"
#include "engine/render/Material.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/WakeSchedule.h"

namespace engine {

class Camera;
class Database;
class Settings;
class KeyValueStore;
namespace host {
class HostBridge;
}
namespace net {
class HttpClient;
}
namespace audio {
class AudioSystem;
}

struct EngineOptions {
    std::filesystem::path assetsRoot;
    std::string databasePath = ":memory:";
    uint64_t seed = 1;
    std::string version = CAMPUS_VERSION;
};

enum class LoadSceneMode { Single, Additive };

// A scene load in progress. Progress rises frame by frame to 0.9 and stays there while activation is
// held back; releasing activation creates the scene's objects in the next frame.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    int BuildIndex() const { return buildIndex_; }

private:
    friend class Engine;
    int buildIndex_ = 0;
    LoadSceneMode mode_ = LoadSceneMode::Single;
    std::string name_;
    std::string file_;
    std::shared_ptr<const nlohmann::json> desc_;
    float progress_ = 0;
    bool done_ = false;
};

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    template <class T>
    void Register() {
        factories_[T::kTypeName] = [] { return std::make_unique<T>(); };
    }
    void Register(const std::string& name, Factory f) { factories_[name] = std::move(f); }
    bool Has(const std::string& name) const { return factories_.count(name) != 0; }
    std::unique_ptr<Component> Create(const std::string& name) const;

private:
    std::map<std::string, Factory> factories_;
};

class Engine {
public:
    explicit Engine(EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& GetTime() { return time_; }
    Random& GetRandom() { return random_; }
    Clock& GetClock() { return clock_; }
    Database& GetDatabase() { return *database_; }
    Settings& GetSettings() { return *settings_; }
    KeyValueStore& GetStore() { return *store_; }
    RoutineRunner& Routines() { return routines_; }
    // Components asleep until a game time (Component::SleepUntil).
    WakeSchedule& Wakes() { return wakes_; }
    ComponentRegistry& Registry() { return registry_; }
    Resources& GetResources() { return resources_; }
    audio::AudioSystem& GetAudio() { return *audio_; }
    MaterialLibrary& GetMaterials() { return materials_; }
    nav::NavWorld& GetNav() { return nav_; }
    const std::string& Version() const { return options_.version; }
    // The platform host (adverts, device facts): the desktop stand-in unless one is set.
    host::HostBridge& GetHost() { return *host_; }
    void SetHost(std::unique_ptr<host::HostBridge> host);
    // The web client: one that refuses every request unless one is set.
    net::HttpClient& GetHttp() { return *http_; }
    void SetHttp(std::unique_ptr<net::HttpClient> http);

    // One frame: scene loads, Start/Update, routines, LateUpdate, end-of-frame routines, deferred destroys.
    void Step(float dt);
    // Steps with fixed dt until `done` holds or `maxSeconds` of scaled time passed. Returns done().
    bool RunUntil(const std::function<bool()>& done, float dt, double maxSeconds);

    // Nodes.
    Node* CreateNode(std::string name, Node* parent = nullptr);
    void Destroy(Node* node, float delaySeconds = 0);
    void DestroyImmediate(Node* node);
    void DontDestroyOnLoad(Node* node);
    // An active node by name (searched depth-first through every scene) or by path from a root ("a/b").
    Node* FindNode(std::string_view nameOrPath) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const FrameSlot& s : components_) {
            Component* c = s.c;
            if (!c || c->IsDestroyed()) continue;
            if (auto* t = dynamic_cast<T*>(c))
                if (includeInactive || c->GetNode()->ActiveInHierarchy()) return t;
        }
        return nullptr;
    }

    // Components the next frame's Update pass will visit (awake ones with per-frame work).
    size_t FrameListSize() const;

    // Every camera component not yet destroyed, in creation order (shown or not).
    const std::vector<Camera*>& Cameras() const { return cameras_; }

    // Scenes, addressed by build index (the order of "scenes/build.json").
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode);
    // The scene file of a build index, read and shape-checked; throws ContentError naming the file.
    std::shared_ptr<const nlohmann::json> LoadSceneFile(int buildIndex);
    void LoadScene(int buildIndex, LoadSceneMode mode);
    int SceneCountInBuild() const { return static_cast<int>(buildList_.size()); }
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
    Scene* ActiveScene() const { return activeScene_; }
    Scene* PersistentScene() const { return persistent_.get(); }
    Scene* GetSceneByBuildIndex(int buildIndex) const;

    // Creates nodes from a node description (the format of scene and prefab files).
    Node* Instantiate(const nlohmann::json& desc, Node* parent, const std::string& sourceFile);
    Node* InstantiatePrefab(const std::string& path, Node* parent = nullptr);

    // Destroys every scene (persistent one included) and every routine.
    void Shutdown();

private:
    friend class Node;
    friend class Component;
    // A component and its place in the creation order; the lists below are sorted by that place, so a
    // component is found by a binary search, and a gone one leaves a null entry until the end of the frame.
    struct FrameSlot {
        uint64_t order;
        Component* c;
    };
    static std::vector<FrameSlot>::iterator SlotOf(std::vector<FrameSlot>& list, uint64_t order);
    void RegisterComponent(Component* c);
    void UnregisterComponent(Component* c);
    void SleepComponent(Component* c, double due);
    void WakeComponent(Component* c);
    // Puts a component that may run again (woken, awoken, enabled or activated) back into the frame
    // lists it still has work in. The frame drops the ones that cannot run.
    void Rejoin(Component* c);
    void Join(std::vector<FrameSlot>& list, size_t& cursor, Component* c);
    void Leave(std::vector<FrameSlot>& list, const Component* c);
    void AwakeComponent(Component* c);
    void AwakeTree(Node* n);
    void DestroyTree(Node* n);
    // Where a node being built comes from; written out only when its content is broken.
    struct BuildFile;
    struct BuildPath;
    Node* BuildNode(const nlohmann::json& desc, const BuildFile& file, const BuildPath& path);
    Node* Instantiate(const nlohmann::json& desc, Node* parent, const BuildFile& file);
    void ProcessLoads();
    void Activate(AsyncOperation& op);
    void AddRoot(Scene* scene, std::unique_ptr<Node> node);
    std::unique_ptr<Node> DetachNode(Node* n);
    void CompactUpdateList();
    void DeliverHostMessages();

    EngineOptions options_;
    Time time_;
    Random random_;
    Clock clock_;
    std::unique_ptr<Database> database_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<KeyValueStore> store_;
    // After settings_: the desktop host keeps its install id there.
    std::unique_ptr<host::HostBridge> host_;
    std::unique_ptr<net::HttpClient> http_;
    RoutineRunner routines_;
    WakeSchedule wakes_;
    nav::NavWorld nav_{&routines_};  // after routines_: its flood routine runs there
    ComponentRegistry registry_;
    Resources resources_;
    MaterialLibrary materials_;
    std::unique_ptr<audio::AudioSystem> audio_;  // after resources_: it loads clips through them
    std::vector<std::string> buildList_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* activeScene_ = nullptr;
    std::vector<std::shared_ptr<AsyncOperation>> loads_;
    // Every live component in creation order, and the frame lists: the ones that may run and still may
    // have work in Update / LateUpdate (a component leaves a list once its base hook has run, while it
    // sleeps, and while it is disabled, inactive or not yet awoken). Entries of components gone are null until the end of the frame.
    std::vector<FrameSlot> components_;
    std::vector<FrameSlot> updateList_;
    std::vector<FrameSlot> lateList_;
    size_t updateDead_ = 0;      // null entries in updateList_ and lateList_
    size_t componentsDead_ = 0;  // null entries in components_
    uint64_t nextOrder_ = 1;
    // The entry the frame is at in each list while it walks it (kNoCursor otherwise): a component woken
    // ahead of it runs in this frame, one behind it in the next, as when it had stayed in the list.
    static constexpr size_t kNoCursor = static_cast<size_t>(-1);
    size_t updateCursor_ = kNoCursor;
    size_t lateCursor_ = kNoCursor;
    std::vector<Component*> woken_;
    std::vector<Camera*> cameras_;
    int iterating_ = 0;
    int deferAwake_ = 0;
    struct PendingDestroy {
        Ref<Node> node;
        double at;
    };
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<PendingDestroy> destroyDue_;
};

}  // namespace engine
