/*
 * Keeps the scene tree: children and components, cached activity, and world poses computed on
 * demand. Local setters mark the subtree stale through PoseChanged, and World recomputes from the
 * nearest fresh ancestor down when a pose is next read. Activity changes run in two steps:
 * RefreshActive updates the cached flags first, then ActivationChanged runs the hooks, so that
 * hooks see the new state. SetParent ties both together, since a move can change pose and activity
 * at once.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cstring>

#include "engine/Engine.h"

namespace engine {

Node::Node(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

Node::~Node() {
    token_->alive = false;
    for (auto& c : components_) {
        // Nodes dropped without DestroyImmediate (a scene file that failed half-way) still leave the frame loop.
        if (!c->destroyed_) engine_.UnregisterComponent(c.get());
        c->token_->alive = false;
    }
}

Scene* Node::GetScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return n->scene_;
}

Node* Node::Root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

void Node::RefreshActive(bool wholeTree) {
    const bool now = active_ && (!parent_ || parent_->activeInHierarchy_);
    // An unchanged flag leaves everything derived from it below unchanged too, so the walk can end
    // here.
    if (now == activeInHierarchy_ && !wholeTree) return;
    activeInHierarchy_ = now;
    for (auto& ch : children_) ch->RefreshActive(wholeTree);
}

void Node::SetActive(bool active) {
    if (active_ == active || IsDestroyed()) return;
    bool parentActive = !parent_ || parent_->ActiveInHierarchy();
    active_ = active;
    RefreshActive();
    if (parentActive) ActivationChanged(active);
}

void Node::ActivationChanged(bool nowActive) {
    if (nowActive) {
        engine_.AwakeTree(this);
        return;
    }
    // Indexing instead of iterators keeps the loop valid if OnDisable adds a component and the
    // vector reallocates.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->awoken_ && c->enabled_ && !c->IsDestroyed()) c->OnDisable();
    }
    // A child switched off itself was already inactive, so its subtree gets no second OnDisable.
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->active_) children_[i]->ActivationChanged(false);
}

void Node::Attach(std::unique_ptr<Component> c) {
    c->node_ = this;
    c->engine_ = &engine_;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    engine_.RegisterComponent(raw);
    // With deferAwake_ nonzero or the node inactive, the component is registered but not awoken
    // here.
    if (engine_.deferAwake_ == 0 && ActiveInHierarchy()) engine_.AwakeComponent(raw);
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    // A null parent with scene_ set means the node is already a root; with neither, it still goes
    // on to be placed in a scene.
    if (parent == parent_ && (parent || scene_)) return;
    for (Node* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // World pose, activity and scene are read while the old parent is still linked, since all of
    // them derive from it.
    Vec3 pos = Position();
    Quat rot = Rotation();
    Vec3 scale = LossyScale();
    bool wasActive = ActiveInHierarchy();
    Scene* targetScene = parent ? nullptr : GetScene();
    if (!targetScene && !parent) targetScene = engine_.ActiveScene();
    auto self = engine_.DetachNode(this);
    if (parent) {
        parent_ = parent;
        RefreshActive(true);
        PoseChanged();
        parent->children_.push_back(std::move(self));
    } else {
        engine_.AddRoot(targetScene, std::move(self));
    }
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        // World scale 6 under a parent of scale 2 gives local scale 3; a zero parent axis keeps
        // the world value to avoid dividing by zero.
        Vec3 ps = parent_ ? parent_->LossyScale() : Vec3::One();
        SetLocalScale({ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                       ps.z != 0 ? scale.z / ps.z : scale.z});
    }
    bool nowActive = ActiveInHierarchy();
    if (wasActive != nowActive && active_) ActivationChanged(nowActive);
}

int Node::SiblingIndex() const {
    const auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    if (!list) return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    if (!list) return;
    auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == this; });
    if (it == list->end()) return;
    auto self = std::move(*it);
    list->erase(it);
    // The size is taken after the removal: in a list of 4 nodes, index 9 becomes 3, the last
    // place.
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, std::move(self));
}

Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // "a//b" yields an empty middle segment, skipped here, so it finds the same node as "a/b".
        // An empty path answers this node itself.
        if (seg.empty()) continue;
        const Node* next = nullptr;
        for (auto& ch : cur->children_)
            if (ch->name_ == seg && !ch->IsDestroyed()) {
                next = ch.get();
                break;
            }
        cur = next;
    }
    return const_cast<Node*>(cur);
}

std::string Node::Path() const {
    std::string p = name_;
    for (const Node* n = parent_; n; n = n->parent_) p = n->name_ + "/" + p;
    return p;
}

void Node::PoseChanged() {
    if (poseStale_) return;
    poseStale_ = true;
    for (auto& ch : children_) ch->PoseChanged();
}

void Node::SetLocalPosition(Vec3 p) {
    // Bytes are compared, so 0.0 against -0.0 counts as a change, while an identical NaN does not.
    if (std::memcmp(&p, &localPosition_, sizeof p) == 0) return;
    localPosition_ = p;
    PoseChanged();
}

void Node::SetLocalRotation(Quat r) {
    if (std::memcmp(&r, &localRotation_, sizeof r) == 0) return;
    localRotation_ = r;
    PoseChanged();
}

void Node::SetLocalScale(Vec3 s) {
    if (std::memcmp(&s, &localScale_, sizeof s) == 0) return;
    localScale_ = s;
    PoseChanged();
}

const Node::WorldPose& Node::World() const {
    if (!poseStale_) return world_;
    WorldPose& w = world_;
    if (parent_) {
        const WorldPose& up = parent_->World();
        // Scale, then rotate, then translate: local (1,0,0) under an unrotated parent at (5,0,0)
        // with scale 2 lands at (7,0,0).
        w.position = up.rotation * localPosition_.Scale(up.scale) + up.position;
        w.rotation = up.rotation * localRotation_;
        w.scale = up.scale.Scale(localScale_);
    } else {
        w.position = localPosition_;
        w.rotation = localRotation_;
        w.scale = localScale_;
    }
    poseStale_ = false;
    return w;
}

Vec3 Node::Position() const { return World().position; }

void Node::SetPosition(Vec3 world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

Quat Node::Rotation() const { return World().rotation; }

void Node::SetRotation(Quat world) {
    SetLocalRotation(parent_ ? parent_->Rotation().Inverse() * world : world);
}

Vec3 Node::LossyScale() const { return World().scale; }

Vec3 Node::TransformPoint(Vec3 local) const {
    const WorldPose& w = World();
    return w.rotation * local.Scale(w.scale) + w.position;
}

Vec3 Node::InverseTransformPoint(Vec3 world) const {
    const WorldPose& w = World();
    Vec3 s = w.scale;
    Vec3 d = w.rotation.Inverse() * (world - w.position);
    // Undoes TransformPoint in reverse order; an axis of zero scale cannot be inverted and passes
    // through undivided.
    return {s.x != 0 ? d.x / s.x : d.x, s.y != 0 ? d.y / s.y : d.y, s.z != 0 ? d.z / s.z : d.z};
}

}  // namespace engine
