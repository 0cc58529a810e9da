/*
 * Owns the scenes with their node trees and drives them frame by frame. Step advances the clock,
 * wakes sleeping components, moves scene loads on, delivers platform and web answers, then runs
 * updates, routines, late updates, audio and due destroys. Components sit in lists sorted by a
 * creation number; an entry is blanked in place when its component leaves, and the lists are
 * compacted only after the outermost Step, so indexes hold while handlers change the tree. Nodes
 * are built from JSON descriptions, with their components woken only once the whole tree is
 * linked.
 */
#include "engine/Engine.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/ContentError.h"
#include "engine/core/Log.h"
#include "engine/host/DesktopHost.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Camera.h"
#include "engine/store/Database.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Settings.h"

namespace engine {

namespace {

const char* kPersistentSceneName = "DontDestroyOnLoad";

// The web client of a run without a network: every request fails at once.
class OfflineHttpClient : public net::HttpClient {
public:
    bool Send(net::HttpRequest request, Completion done) override {
        net::HttpResponse r;
        r.error = "no network client";
        failed_.push_back({std::move(done), std::move(r)});
        return true;
    }
    void Pump() override {
        // The list is moved out first, so a completion that sends another request fills a fresh
        // list and gets its answer at the next Pump instead of changing the one being walked.
        auto ready = std::move(failed_);
        failed_.clear();
        for (auto& [done, r] : ready)
            if (done) done(r);
    }
    size_t Pending() const override { return failed_.size(); }

private:
    std::vector<std::pair<Completion, net::HttpResponse>> failed_;
};

}  // namespace

// A document's name for messages: known, or worked out from a resource path (a file look-up) only
// when there is a message to write.
struct Engine::BuildFile {
    const Resources& resources;
    const std::string* display = nullptr;
    const std::string* resource = nullptr;
    // One of the two pointers must be set; `resource` is read only when `display` is null.
    std::string Text() const { return display ? *display : resources.DisplayName(*resource); }
};

// A node's place in its document ("nodes[2] (Hall)/children[0]"), a chain through the nodes above it
// on the stack, so that building a good node writes no text.
struct Engine::BuildPath {
    const BuildPath* up = nullptr;
    const std::string* text = nullptr;  // the whole path at a document's top, or else...
    const char* step = "";              // ...this step below `up`, with `index`
    size_t index = 0;
    const std::string* name = nullptr;  // the node's name once read from its description

    // Works from the top down by recursion. The step text holds the opening bracket and the
    // closing one is added here, so component 1 of a node reads "nodes[2] (Hall).components[1]".
    std::string Text() const {
        std::string s = up ? up->Text() : std::string();
        if (text) s += *text;
        else s += step + std::to_string(index) + "]";
        if (name) s += " (" + *name + ")";
        return s;
    }
    [[noreturn]] void Fail(const BuildFile& file, const char* key, const std::string& what) const {
        throw ContentError(file.Text(), Text(), key, what);
    }
    // An absent key gives the fallback, while a key that is present but malformed throws; a typing
    // error in a value therefore cannot pass for a default.
    Vec3 ReadVec3(const nlohmann::json& j, const BuildFile& file, const char* key, Vec3 fallback) const {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
            !(*it)[2].is_number())
            Fail(file, key, "expected an array of three numbers");
        return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
    }
};

// Null for an unregistered name; BuildNode turns that into an error naming the place in the
// document.
std::unique_ptr<Component> ComponentRegistry::Create(const std::string& name) const {
    auto it = factories_.find(name);
    if (it == factories_.end()) return nullptr;
    return it->second();
}

Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      random_(options_.seed),
      routines_(time_),
      resources_(options_.assetsRoot) {
    // The order matters: settings and store are built on the open database, and the host on the
    // settings.
    database_ = Database::Open(options_.databasePath, clock_.Now());
    settings_ = std::make_unique<Settings>(*database_);
    store_ = std::make_unique<KeyValueStore>(*database_);
    host_ = std::make_unique<host::DesktopHost>(*settings_, options_.version, false);
    http_ = std::make_unique<OfflineHttpClient>();
    audio_ = std::make_unique<audio::AudioSystem>(resources_);
    persistent_ = std::make_unique<Scene>(kPersistentSceneName, -1);
    // The build list is optional: an engine without scenes still runs (tests build trees by hand).
    if (resources_.Exists("scenes/build")) {
        auto list = resources_.LoadJson("scenes/build");
        if (!list->is_array())
            throw ContentError(resources_.DisplayName("scenes/build"), "", "", "expected an array of scene names");
        for (size_t i = 0; i < list->size(); ++i) {
            if (!(*list)[i].is_string())
                throw ContentError(resources_.DisplayName("scenes/build"), std::to_string(i), "",
                                   "expected a scene name");
            buildList_.push_back((*list)[i].get<std::string>());
        }
    }
}

Engine::~Engine() { Shutdown(); }

// Null is ignored here and in SetHttp, because Step calls both objects without a check.
void Engine::SetHost(std::unique_ptr<host::HostBridge> host) {
    if (host) host_ = std::move(host);
}

void Engine::SetHttp(std::unique_ptr<net::HttpClient> http) {
    if (http) http_ = std::move(http);
}

void Engine::DeliverHostMessages() {
    while (host_->HasMessages()) {
        host::HostMessage m = host_->TakeMessage();
        // FindNode skips inactive nodes, so a message for one ends in the warning below. Each live
        // receiver on the node found gets the message, not just the first.
        Node* node = FindNode(m.object);
        bool delivered = false;
        if (node)
            for (const auto& c : node->Components())
                if (auto* r = dynamic_cast<host::HostMessageReceiver*>(c.get()); r && !c->IsDestroyed()) {
                    r->OnHostMessage(m.method, m.text);
                    delivered = true;
                }
        if (!delivered) Log::Warning("host message {} for {} has no receiver", m.method, m.object);
    }
}

// Scenes go in reverse order of loading and the persistent one last, so its objects outlast the
// others. Each DestroyImmediate takes its root out of the list, which is what ends these loops. A
// second call, as from the destructor, finds the lists empty.
void Engine::Shutdown() {
    loads_.clear();
    pendingDestroy_.clear();
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) {
        while (!(*it)->roots_.empty()) DestroyImmediate((*it)->roots_.back().get());
    }
    scenes_.clear();
    activeScene_ = nullptr;
    if (persistent_)
        while (!persistent_->roots_.empty()) DestroyImmediate(persistent_->roots_.back().get());
    routines_.StopEverything();
    CompactUpdateList();
}

namespace {
// The components of a frame list lie apart on the heap, each with its node: the walk asks for them a
// few entries ahead, the component first and its node once the component has come in.
template <class Slots>
inline void PrefetchAhead(const Slots& list, size_t at) {
    // At entry 10 this asks for the component of entry 18 and the node of entry 14, whose
    // component was asked for at entry 6.
    constexpr size_t kComponentAhead = 8, kNodeAhead = 4;
    if (at + kComponentAhead < list.size())
        if (const void* c = list[at + kComponentAhead].c) __builtin_prefetch(c);
    if (at + kNodeAhead < list.size())
        if (const Component* c = list[at + kNodeAhead].c) __builtin_prefetch(c->GetNode());
}
}  // namespace

void Engine::Step(float dt) {
    // A fixed step set on the clock overrides the caller's dt.
    if (time_.fixedDeltaTime > 0) dt = time_.fixedDeltaTime;
    time_.Advance(dt);
    woken_.clear();
    wakes_.WakeDue(time_.time, woken_);
    // Woken components rejoin before the passes start, so they can update in this very frame.
    for (Component* c : woken_) Rejoin(c);
    ProcessLoads();
    // Platform answers arrive on the main thread, before the frame's updates.
    host_->Tick(time_.unscaledDeltaTime);
    DeliverHostMessages();
    http_->Pump();
    // Step can be entered again from inside a handler. The guard puts back the outer pass's
    // cursors on every way out, exceptions included, and the count tells the end of Step whether
    // it is the outermost.
    ++iterating_;
    struct Guard {
        Engine* e;
        size_t update, late;
        ~Guard() {
            --e->iterating_;
            e->updateCursor_ = update;
            e->lateCursor_ = late;
        }
    } guard{this, updateCursor_, lateCursor_};
    // IsActiveAndEnabled without its destroyed check: a destroyed component has left the frame lists.
    auto RunsThisFrame = [](const Component* c) {
        return c->enabled_ && c->node_ && c->node_->ActiveInHierarchy();
    };
    // Components created during this frame wait for the next one.
    const uint64_t passEnd = nextOrder_;
    for (updateCursor_ = 0; updateCursor_ < updateList_.size(); ++updateCursor_) {
        PrefetchAhead(updateList_, updateCursor_);
        // Copied, not referenced: an update that creates components can make the vector move its
        // storage.
        const FrameSlot slot = updateList_[updateCursor_];
        if (slot.order >= passEnd) break;
        Component* c = slot.c;
        if (!c) continue;
        // One that cannot run leaves the list until it is enabled, activated or woken.
        if (c->sleepTicket_ != 0 || !c->awoken_ || !RunsThisFrame(c)) {
            updateList_[updateCursor_].c = nullptr;
            ++updateDead_;
            continue;
        }
        // Start runs once, just before the first update. It may destroy, disable or put to sleep
        // its own component, so the entry and the flags are checked again before Update.
        if (!c->started_) {
            c->started_ = true;
            c->Start();
            if (updateList_[updateCursor_].c != c || !c->IsActiveAndEnabled()) continue;
        }
        if (c->slept_) {
            c->slept_ = false;
            // Passes the number of frames missed: last updated in frame 100 and running again in
            // 110 gives 9, for frames 101 to 109.
            c->OnWoken(time_.frameCount - c->lastUpdateFrame_ - 1);
        }
        c->lastUpdateFrame_ = time_.frameCount;
        c->Update();
        // Read the entry first: the update may have destroyed the component.
        if (updateList_[updateCursor_].c == c && c->noUpdate_) {
            updateList_[updateCursor_].c = nullptr;
            ++updateDead_;
        }
    }
    // Tells Join that no pass is walking this list, so an insertion has no cursor to correct.
    updateCursor_ = kNoCursor;
    // Routines of this phase run between the updates and the late updates.
    routines_.RunPass(RoutineRunner::Phase::Frame);
    for (lateCursor_ = 0; lateCursor_ < lateList_.size(); ++lateCursor_) {
        PrefetchAhead(lateList_, lateCursor_);
        const FrameSlot slot = lateList_[lateCursor_];
        if (slot.order >= passEnd) break;
        Component* c = slot.c;
        if (!c) continue;
        if (c->sleepTicket_ != 0 || !RunsThisFrame(c)) {
            lateList_[lateCursor_].c = nullptr;
            ++updateDead_;
            continue;
        }
        // Without Start there is no late update, but the entry stays for a later frame.
        if (!c->started_) continue;
        c->LateUpdate();
        if (lateList_[lateCursor_].c == c && c->noLateUpdate_) {
            lateList_[lateCursor_].c = nullptr;
            ++updateDead_;
        }
    }
    lateCursor_ = kNoCursor;
    routines_.RunPass(RoutineRunner::Phase::EndOfFrame);
    audio_->Update(time_.deltaTime);
    // Deferred destroys whose time has come, in the order they were asked for.
    if (!pendingDestroy_.empty()) {
        // Both lists keep their room: staff leave every night.
        std::vector<PendingDestroy>& due = destroyDue_;
        due.clear();
        size_t later = 0;
        // Splits the list in one go and keeps the order of both parts. If the first and third of
        // three are due, the second moves to index 0, `later` ends at 1 and the tail is erased.
        // Destroys asked for by the handlers below go to pendingDestroy_, not to the list being
        // walked, and wait for the next Step.
        for (size_t i = 0; i < pendingDestroy_.size(); ++i) {
            if (pendingDestroy_[i].at <= time_.time) due.push_back(std::move(pendingDestroy_[i]));
            else if (later++ != i) pendingDestroy_[later - 1] = std::move(pendingDestroy_[i]);
        }
        pendingDestroy_.erase(pendingDestroy_.begin() + static_cast<std::ptrdiff_t>(later), pendingDestroy_.end());
        for (auto& p : due)
            if (Node* node = p.node.Get()) DestroyImmediate(node);
        due.clear();
    }
    // Only the outermost Step compacts: doing so in an inner one would shift the entries under the
    // outer pass's cursor.
    if (iterating_ == 1) CompactUpdateList();
}

size_t Engine::FrameListSize() const {
    return static_cast<size_t>(
        std::count_if(updateList_.begin(), updateList_.end(), [](const FrameSlot& s) { return s.c != nullptr; }));
}

// The limit is in game time and is checked between steps, so a run can pass it by up to one step.
// A condition that already holds returns true without stepping.
bool Engine::RunUntil(const std::function<bool()>& done, float dt, double maxSeconds) {
    double end = time_.time + maxSeconds;
    while (!done()) {
        if (time_.time >= end) return false;
        Step(dt);
    }
    return true;
}

// Binary search, which needs the list sorted by order; blanked entries keep their number for this.
// The result may be the end or another component's entry, so callers must check it.
std::vector<Engine::FrameSlot>::iterator Engine::SlotOf(std::vector<FrameSlot>& list, uint64_t order) {
    return std::lower_bound(list.begin(), list.end(), order,
                            [](const FrameSlot& s, uint64_t o) { return s.order < o; });
}

// Appending with a growing number keeps all three lists sorted without a search. The component is
// listed before it is awake; a pass that meets it too early drops it, and AwakeComponent puts it
// back.
void Engine::RegisterComponent(Component* c) {
    if (auto* cam = dynamic_cast<Camera*>(c)) cameras_.push_back(cam);
    c->order_ = nextOrder_++;
    components_.push_back({c->order_, c});
    updateList_.push_back({c->order_, c});
    lateList_.push_back({c->order_, c});
}

void Engine::UnregisterComponent(Component* c) {
    // Stale entries (of early wakes) point at it too.
    if (c->wakeEntries_ != 0) wakes_.Forget(c);
    // The cast needs the full object, so this has to run before the component's destructor;
    // DestroyTree does so before the node is deleted.
    if (!cameras_.empty())
        if (auto* cam = dynamic_cast<Camera*>(c)) std::erase(cameras_, cam);
    if (auto it = SlotOf(components_, c->order_); it != components_.end() && it->c == c) {
        it->c = nullptr;
        ++componentsDead_;
    }
    Leave(updateList_, c);
    Leave(lateList_, c);
}

void Engine::Leave(std::vector<FrameSlot>& list, const Component* c) {
    auto it = SlotOf(list, c->order_);
    if (it != list.end() && it->order == c->order_ && it->c == c) {
        it->c = nullptr;
        ++updateDead_;
    }
}

// Puts the component back at its place in creation order, reusing its blanked entry if that has
// not been compacted away. An insertion at or before the cursor moves the running component one
// place up, so the cursor follows: with the cursor at 5 and an insertion at 3, the current entry
// is now 6. Without this the same component would run twice. One inserted after the cursor still
// runs in this pass.
void Engine::Join(std::vector<FrameSlot>& list, size_t& cursor, Component* c) {
    auto it = SlotOf(list, c->order_);
    if (it != list.end() && it->order == c->order_) {
        // Its own entry, left behind this frame: orders are never reused.
        if (!it->c) {
            it->c = c;
            --updateDead_;
        }
        return;
    }
    const size_t at = static_cast<size_t>(it - list.begin());
    list.insert(it, {c->order_, c});
    if (cursor != kNoCursor && at <= cursor) ++cursor;
}

// Leaves both lists at once, so a component put to sleep by another one ahead of it is not updated
// in the same pass.
void Engine::SleepComponent(Component* c, double due) {
    wakes_.Sleep(c, due);
    Leave(updateList_, c);
    Leave(lateList_, c);
}

void Engine::WakeComponent(Component* c) {
    if (c->sleepTicket_ == 0) return;
    wakes_.Wake(c);
    Rejoin(c);
}

// Does not look at the enabled flag or the node's activity: the pass drops an entry that cannot
// run. Sleeping components are refused, so activating a node does not cut their sleep short.
void Engine::Rejoin(Component* c) {
    if (c->destroyed_ || c->sleepTicket_ != 0) return;
    if (!c->noUpdate_) Join(updateList_, updateCursor_, c);
    if (!c->noLateUpdate_) Join(lateList_, lateCursor_, c);
}

// Erasing keeps the remaining order, which SlotOf depends on. updateDead_ counts blanks of both
// frame lists together, so both are cleaned before it is reset.
void Engine::CompactUpdateList() {
    auto drop = [](std::vector<FrameSlot>& list) {
        std::erase_if(list, [](const FrameSlot& s) { return s.c == nullptr; });
    };
    // Sleepers leave the frame lists every frame; the list of every component only loses the destroyed.
    if (updateDead_ != 0) {
        drop(updateList_);
        drop(lateList_);
        updateDead_ = 0;
    }
    if (componentsDead_ != 0) {
        drop(components_);
        componentsDead_ = 0;
    }
}

void Engine::AwakeComponent(Component* c) {
    if (c->awoken_ || c->IsDestroyed()) return;
    // Set before Awake runs, so that activation from inside Awake does not wake the component a
    // second time. Awake may also disable or destroy it, hence the fresh checks before OnEnable.
    c->awoken_ = true;
    Rejoin(c);
    c->Awake();
    if (c->enabled_ && !c->IsDestroyed() && c->node_->ActiveInHierarchy()) c->OnEnable();
}

void Engine::AwakeTree(Node* n) {
    if (!n->ActiveInHierarchy() || n->IsDestroyed()) return;
    // Walks by index and reads the size each time, because Awake can attach components and so move
    // the vector. A node's own components come before its children, and a handler that deactivates
    // or destroys the node ends the walk of this subtree.
    for (size_t i = 0; i < n->components_.size(); ++i) {
        Component* c = n->components_[i].get();
        if (!c->awoken_) {
            AwakeComponent(c);
        } else if (c->enabled_ && !c->IsDestroyed()) {
            Rejoin(c);
            c->OnEnable();
        }
        if (n->IsDestroyed() || !n->ActiveInHierarchy()) return;
    }
    for (size_t i = 0; i < n->children_.size(); ++i) AwakeTree(n->children_[i].get());
}

Node* Engine::CreateNode(std::string name, Node* parent) {
    auto node = std::make_unique<Node>(*this, std::move(name));
    Node* raw = node.get();
    if (parent) {
        // The parent is set first, as the active state and pose are then worked out from the new
        // place in the tree.
        raw->parent_ = parent;
        raw->RefreshActive(true);
        raw->PoseChanged();
        parent->children_.push_back(std::move(node));
    } else {
        if (!activeScene_) {
            // No scene loaded yet: new objects go to an untitled scene, as in an empty editor scene.
            scenes_.push_back(std::make_unique<Scene>("Untitled", -1));
            activeScene_ = scenes_.back().get();
        }
        AddRoot(activeScene_, std::move(node));
    }
    return raw;
}

void Engine::AddRoot(Scene* scene, std::unique_ptr<Node> node) {
    node->parent_ = nullptr;
    node->RefreshActive(true);
    node->PoseChanged();
    node->scene_ = scene;
    scene->roots_.push_back(std::move(node));
}

// Unlinks the node and hands its ownership to the caller; dropping the result deletes the subtree.
// Null means that neither a parent nor a scene lists it.
std::unique_ptr<Node> Engine::DetachNode(Node* n) {
    std::vector<std::unique_ptr<Node>>* list = nullptr;
    if (n->parent_) list = &n->parent_->children_;
    else if (n->scene_) list = &n->scene_->roots_;
    if (!list) return nullptr;
    auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == n; });
    if (it == list->end()) return nullptr;
    auto self = std::move(*it);
    list->erase(it);
    n->parent_ = nullptr;
    n->RefreshActive(true);
    n->PoseChanged();
    n->scene_ = nullptr;
    return self;
}

// Only queues: the node lives on until the end of a Step. With no delay, or a negative one, a
// request made during the passes is carried out in the same frame.
void Engine::Destroy(Node* node, float delaySeconds) {
    if (!node || node->IsDestroyed()) return;
    pendingDestroy_.push_back({Ref<Node>(node), time_.time + std::max(0.f, delaySeconds)});
}

void Engine::DestroyTree(Node* n) {
    n->destroying_ = true;
    // Read once before any handler runs, so a handler that changes the node's activity does not
    // decide whether its neighbours get OnDisable.
    bool active = n->ActiveInHierarchy();
    for (size_t i = 0; i < n->components_.size(); ++i) {
        Component* c = n->components_[i].get();
        if (c->destroyed_) continue;
        // Marked before the callbacks, so Rejoin refuses the component if a handler tries to wake
        // it. One that was not yet awake gets neither callback.
        c->destroyed_ = true;
        if (c->awoken_) {
            if (active && c->enabled_) c->OnDisable();
            c->OnDestroy();
        }
        routines_.StopAll(c);
        UnregisterComponent(c);
    }
    for (size_t i = 0; i < n->children_.size(); ++i) DestroyTree(n->children_[i].get());
    // Tokens are cleared last, after the callbacks of this node and of its children, but before
    // the memory goes.
    for (auto& c : n->components_) c->token_->alive = false;
    n->token_->alive = false;
}

void Engine::DestroyImmediate(Node* node) {
    // A handler that destroys the node already being torn down returns here. Detaching comes after
    // the callbacks, so they still see the parent and the scene.
    if (!node || node->destroying_) return;
    DestroyTree(node);
    auto owned = DetachNode(node);
    // `owned` going out of scope deletes the node, its children and components.
}

void Engine::DontDestroyOnLoad(Node* node) {
    if (!node || node->IsDestroyed()) return;
    // The whole tree moves, not just the given node. The persistent scene is kept apart from
    // scenes_, so a Single load does not clear it.
    Node* root = node->Root();
    if (root->scene_ == persistent_.get()) return;
    auto owned = DetachNode(root);
    if (owned) AddRoot(persistent_.get(), std::move(owned));
}

// With a slash, the first part must name an active root and the rest is looked up below it. A
// plain name is searched depth first, pushing children in reverse so that the first child is
// visited first; an inactive node hides its whole subtree. The persistent scene comes last.
Node* Engine::FindNode(std::string_view nameOrPath) const {
    auto searchScene = [&](const Scene& s) -> Node* {
        size_t slash = nameOrPath.find('/');
        if (slash != std::string_view::npos) {
            std::string first(nameOrPath.substr(0, slash));
            for (auto& r : s.roots_)
                if (r->Name() == first && r->ActiveInHierarchy())
                    if (Node* f = r->Find(nameOrPath.substr(slash + 1)); f && f->ActiveInHierarchy()) return f;
            return nullptr;
        }
        std::vector<Node*> stack;
        for (auto it = s.roots_.rbegin(); it != s.roots_.rend(); ++it) stack.push_back(it->get());
        while (!stack.empty()) {
            Node* cur = stack.back();
            stack.pop_back();
            if (!cur->ActiveSelf() || cur->IsDestroyed()) continue;
            if (cur->Name() == nameOrPath) return cur;
            for (auto it = cur->children_.rbegin(); it != cur->children_.rend(); ++it) stack.push_back(it->get());
        }
        return nullptr;
    };
    for (auto& s : scenes_)
        if (Node* f = searchScene(*s)) return f;
    return searchScene(*persistent_);
}

Scene* Engine::GetSceneByBuildIndex(int buildIndex) const {
    for (auto& s : scenes_)
        if (s->BuildIndex() == buildIndex) return s.get();
    return nullptr;
}

std::shared_ptr<const nlohmann::json> Engine::LoadSceneFile(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCountInBuild())
        throw ContentError(resources_.DisplayName("scenes/build"), std::to_string(buildIndex), "",
                           "no scene with this build index");
    const std::string path = "scenes/" + buildList_[buildIndex];
    auto desc = resources_.LoadJson(path);
    const auto& d = *desc;
    if (!d.is_object() || !d.contains("nodes") || !d["nodes"].is_array())
        throw ContentError(resources_.DisplayName(path), "", "nodes",
                           "a scene file is an object with an array \"nodes\"");
    return desc;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    // Read and checked before queuing, so a bad index or file throws at the call and not some
    // frames later.
    auto desc = LoadSceneFile(buildIndex);
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex_ = buildIndex;
    op->mode_ = mode;
    op->name_ = buildList_[buildIndex];
    op->file_ = resources_.DisplayName("scenes/" + op->name_);
    op->desc_ = std::move(desc);
    loads_.push_back(op);
    return op;
}

void Engine::LoadScene(int buildIndex, LoadSceneMode mode) {
    auto op = LoadSceneAsync(buildIndex, mode);
    // Takes off the entry LoadSceneAsync just added, or ProcessLoads would activate the scene
    // again. This load runs ahead of those already queued.
    loads_.pop_back();
    Activate(*op);
}

void Engine::ProcessLoads() {
    // Scene loads complete in order; a held load also holds the ones behind it.
    while (!loads_.empty()) {
        auto op = loads_.front();
        if (op->progress_ < 0.9f) {
            // From 0 the progress goes 0.3, 0.6, 0.9 over three Steps, and the fourth activates
            // the scene if allowed.
            op->progress_ = std::min(0.9f, op->progress_ + 0.3f);
            return;
        }
        if (!op->allowSceneActivation) return;
        // Removed before activation, because Awake handlers may queue loads of their own; the
        // local pointer keeps the operation alive.
        loads_.erase(loads_.begin());
        Activate(*op);
    }
}

void Engine::Activate(AsyncOperation& op) {
    if (op.mode_ == LoadSceneMode::Single) {
        for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it)
            while (!(*it)->roots_.empty()) DestroyImmediate((*it)->roots_.back().get());
        scenes_.clear();
        activeScene_ = nullptr;
    }
    scenes_.push_back(std::make_unique<Scene>(op.name_, op.buildIndex_));
    Scene* scene = scenes_.back().get();
    activeScene_ = scene;
    std::vector<Node*> roots;
    // Waking is held back while the roots are built, so an Awake can find nodes of any root in the
    // scene. The count must drop on the error path too, or later builds would stay held.
    ++deferAwake_;
    try {
        const auto& nodes = (*op.desc_)["nodes"];
        for (size_t i = 0; i < nodes.size(); ++i) {
            Node* n = BuildNode(nodes[i], BuildFile{resources_, &op.file_}, BuildPath{nullptr, nullptr, "nodes[", i});
            AddRoot(scene, std::unique_ptr<Node>(n));
            roots.push_back(n);
        }
    } catch (...) {
        --deferAwake_;
        throw;
    }
    --deferAwake_;
    for (Node* r : roots)
        if (!r->IsDestroyed()) AwakeTree(r);
    op.progress_ = 1;
    op.done_ = true;
    Log::Info("scene {} loaded", op.name_);
}

// Returns a node the caller must take ownership of. Until then a unique_ptr holds it, so a throw
// halfway frees what was built. With a prefab, that tree is built first and this description is
// laid over it: name, flag and pose replace the prefab's, components and children are added.
Node* Engine::BuildNode(const nlohmann::json& desc, const BuildFile& file, const BuildPath& path) {
    if (!desc.is_object()) path.Fail(file, "", "a node is an object");
    std::unique_ptr<Node> node;
    BuildPath here = path;
    if (auto p = desc.find("prefab"); p != desc.end()) {
        if (!p->is_string()) here.Fail(file, "prefab", "expected a prefab path");
        const std::string& prefabPath = p->get_ref<const std::string&>();
        auto prefab = resources_.LoadJson(prefabPath);
        node.reset(BuildNode(*prefab, BuildFile{resources_, nullptr, &prefabPath}, BuildPath{nullptr, &prefabPath}));
    } else {
        auto name = desc.find("name");
        if (name == desc.end() || !name->is_string()) here.Fail(file, "name", "a node needs a name");
        node = std::make_unique<Node>(*this, name->get<std::string>());
    }
    if (auto name = desc.find("name"); name != desc.end()) {
        if (!name->is_string()) here.Fail(file, "name", "expected a string");
        node->name_ = name->get_ref<const std::string&>();
        here.name = &node->name_;
    }
    if (auto a = desc.find("active"); a != desc.end()) {
        if (!a->is_boolean()) here.Fail(file, "active", "expected true or false");
        node->active_ = a->get<bool>();
        node->RefreshActive(true);  // a prefab's children were settled against its own flag
    }
    // The current value is the fallback, so a prefab's position and scale survive when the
    // description leaves them out.
    node->SetLocalPosition(here.ReadVec3(desc, file, "position", node->LocalPosition()));
    // Read only when present, as the zero fallback would wipe a prefab's rotation.
    if (desc.contains("rotation")) node->SetLocalRotation(Quat::Euler(here.ReadVec3(desc, file, "rotation", {})));
    node->SetLocalScale(here.ReadVec3(desc, file, "scale", node->LocalScale()));
    if (auto m = desc.find("mesh"); m != desc.end()) {
        if (!m->is_object()) here.Fail(file, "mesh", "expected {\"center\": [..], \"size\": [..]}");
        node->mesh = Bounds{here.ReadVec3(*m, file, "center", {}), here.ReadVec3(*m, file, "size", {})};
    }
    if (auto comps = desc.find("components"); comps != desc.end()) {
        if (!comps->is_array()) here.Fail(file, "components", "expected an array");
        for (size_t i = 0; i < comps->size(); ++i) {
            const auto& cd = (*comps)[i];
            const BuildPath cpath{&here, nullptr, ".components[", i};
            auto type = cd.is_object() ? cd.find("type") : cd.end();
            if (!cd.is_object() || type == cd.end() || !type->is_string())
                cpath.Fail(file, "type", "a component needs a type name");
            const std::string& typeName = type->get_ref<const std::string&>();
            auto c = registry_.Create(typeName);
            if (!c) cpath.Fail(file, "type", "unknown component type \"" + typeName + "\"");
            try {
                c->Deserialize(cd);
            } catch (const ContentError&) {
                // Already names its file and place, so it passes unchanged; other exceptions get
                // them added below.
                throw;
            } catch (const std::exception& e) {
                cpath.Fail(file, "", std::string("bad component fields: ") + e.what());
            }
            node->Attach(std::move(c));
        }
    }
    if (auto ch = desc.find("children"); ch != desc.end()) {
        if (!ch->is_array()) here.Fail(file, "children", "expected an array");
        node->children_.reserve(node->children_.size() + ch->size());
        for (size_t i = 0; i < ch->size(); ++i) {
            Node* child = BuildNode((*ch)[i], file, BuildPath{&here, nullptr, "/children[", i});
            child->parent_ = node.get();
            child->RefreshActive(true);
            child->PoseChanged();
            node->children_.push_back(std::unique_ptr<Node>(child));
        }
    }
    return node.release();
}

Node* Engine::Instantiate(const nlohmann::json& desc, Node* parent, const std::string& sourceFile) {
    return Instantiate(desc, parent, BuildFile{resources_, &sourceFile});
}

Node* Engine::Instantiate(const nlohmann::json& desc, Node* parent, const BuildFile& file) {
    // An empty path, so messages start at the built node itself.
    static const std::string top;
    ++deferAwake_;
    Node* n = nullptr;
    try {
        n = BuildNode(desc, file, BuildPath{nullptr, &top});
    } catch (...) {
        --deferAwake_;
        throw;
    }
    --deferAwake_;
    // The node is linked into the tree before AwakeTree, so Awake sees its parent and its true
    // active state.
    if (parent) {
        n->parent_ = parent;
        n->RefreshActive(true);
        n->PoseChanged();
        parent->children_.push_back(std::unique_ptr<Node>(n));
    } else {
        if (!activeScene_) {
            scenes_.push_back(std::make_unique<Scene>("Untitled", -1));
            activeScene_ = scenes_.back().get();
        }
        AddRoot(activeScene_, std::unique_ptr<Node>(n));
    }
    AwakeTree(n);
    return n;
}

Node* Engine::InstantiatePrefab(const std::string& path, Node* parent) {
    // Holds the parsed document for the whole call, including the Awake handlers.
    auto desc = resources_.LoadJson(path);
    return Instantiate(*desc, parent, BuildFile{resources_, nullptr, &path});
}

}  // namespace engine
