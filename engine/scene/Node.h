#pragma once
// A node of the scene tree: name, active flag, ordered children, transform, components.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Engine;
class Scene;

class Node {
public:
    Node(Engine& engine, std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Engine& GetEngine() const { return engine_; }
    Scene* GetScene() const;
    const std::shared_ptr<LifeToken>& Token() const { return token_; }
    bool IsDestroyed() const { return !token_->alive; }

    // Activity.
    bool ActiveSelf() const { return active_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Hierarchy.
    Node* Parent() const { return parent_; }
    Node* Root();
    // Moves this node under `parent` (nullptr: to the root of its scene). Keeps the world pose when asked.
    void SetParent(Node* parent, bool worldPositionStays = true);
    size_t ChildCount() const { return children_.size(); }
    Node* GetChild(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    // Child by relative path "a/b/c" (active or not); nullptr when a segment is missing.
    Node* Find(std::string_view path) const;
    std::string Path() const;

    // Transform. The world pose is kept until a local pose on the way to the root changes.
    const Vec3& LocalPosition() const { return localPosition_; }
    const Quat& LocalRotation() const { return localRotation_; }
    const Vec3& LocalScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat r);
    void SetLocalScale(Vec3 s);
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Quat Rotation() const;
    void SetRotation(Quat world);
    Vec3 LossyScale() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }

    // The mesh's local bounds when the node carries a mesh (stand-in for a renderer's mesh).
    std::optional<Bounds> mesh;

    // Components.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> c) {
        Component* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Engine;
    friend class Scene;
    void Attach(std::unique_ptr<Component> c);
    void ActivationChanged(bool nowActive);
    // Recomputes the cached activity of this node and, where it changed (or always, when a tree was just
    // put together), of its subtree.
    void RefreshActive(bool wholeTree = false);

    // The world pose, remade on first use after it went stale. A stale node's whole subtree is stale
    // (reading a pose refreshes the ancestors first), so marking stops at a node already stale.
    struct WorldPose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    void PoseChanged();
    const WorldPose& World() const;

    Engine& engine_;
    std::string name_;
    bool active_ = true;
    bool destroying_ = false;
    // Kept up to date by every change of an active flag or a parent (RefreshActive).
    bool activeInHierarchy_ = true;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();
    mutable WorldPose world_;
    mutable bool poseStale_ = true;
    Node* parent_ = nullptr;
    Scene* scene_ = nullptr;  // for roots; children ask their root
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

}  // namespace engine
