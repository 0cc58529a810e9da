#pragma once
// The three ways a manager is created and found. Every slot lives in the game context.
//  - SingletonBase: a plain object, created with its Init on first use, kept for the run.
//  - PersistentSingleton: a component found in the loaded scenes, or created on a new object named
//    after the class under "BootObj"; kept across scene switches.
//  - SceneSingleton: a component found in the loaded scenes; never created; dies with its scene.
#include <memory>

#include "engine/Engine.h"
#include "foundation/Game.h"

template <class T>
class SingletonBase {
public:
    virtual ~SingletonBase() = default;

    static T& instance() {
        auto& slot = Slot();
        if (!slot) {
            // Stored before Init, so whatever Init reaches sees this instance.
            slot.reset(new T());
            try {
                slot->Init();
            } catch (...) {
                slot.reset();  // a failed Init leaves no half-built manager behind
                throw;
            }
        }
        return *slot;
    }
    static bool HasInstance() { return Slot() != nullptr; }
    static void DestroyInstance() { Slot().reset(); }
    static void ClearDestroy() { Slot().reset(); }

    virtual void Init() {}

private:
    struct Holder {
        std::unique_ptr<T> value;
    };
    static std::unique_ptr<T>& Slot() { return GameStatic<Holder>().value; }
};

// Shared part of the two scene-object kinds.
template <class T, bool Persistent>
class SceneObjectSingleton : public engine::Component {
public:
    static bool HasInstance() { return Slot() != nullptr; }
    static void DestroyInstance() {
        auto& slot = Slot();
        if (slot) slot->GetEngine().Destroy(slot->GetNode());
        slot = nullptr;
    }
    static void ClearDestroy() { DestroyInstance(); }
    void DestroySelf() {
        if (Slot() == this) Slot() = nullptr;
        GetEngine().Destroy(GetNode());
    }

    virtual void Init() {}
    // Destroy step of the manager itself (the slot is already handled).
    virtual void OnRelease() {}

    // The creation hook: a second object carrying the class is a duplicate and goes away uninitialised.
    void Awake() final {
        auto& slot = Slot();
        if (slot && slot != this && slot->GetNode() != GetNode()) {
            duplicate_ = true;
            SetEnabled(false);
            GetEngine().Destroy(GetNode());
            return;
        }
        if (!slot) {
            slot = static_cast<T*>(this);
            if constexpr (Persistent) GetEngine().DontDestroyOnLoad(GetNode());
        }
        Init();
    }
    void OnDestroy() final {
        if (Slot() == this) Slot() = nullptr;
        if (!duplicate_) OnRelease();
    }
    bool IsDuplicate() const { return duplicate_; }

protected:
    static T*& Slot() { return GameStatic<Holder>().value; }

private:
    struct Holder {
        T* value = nullptr;
    };
    bool duplicate_ = false;
};

template <class T>
class PersistentSingleton : public SceneObjectSingleton<T, true> {
    using Base = SceneObjectSingleton<T, true>;

public:
    static T* GetInstance() {
        auto& slot = Base::Slot();
        if (slot) return slot;
        auto& engine = Game::Current().Engine();
        if (T* found = engine.template FindObjectOfType<T>()) {
            slot = found;
            return slot;
        }
        engine::Node* node = engine.CreateNode(T::kTypeName);
        node->AddComponent<T>();  // its creation hook stores it, marks it persistent and runs Init
        engine::Node* boot = engine.FindNode("BootObj");
        if (!boot) {
            boot = engine.CreateNode("BootObj");
            engine.DontDestroyOnLoad(boot);
        }
        node->SetParent(boot);
        return slot;
    }
};

template <class T>
class SceneSingleton : public SceneObjectSingleton<T, false> {
    using Base = SceneObjectSingleton<T, false>;

public:
    static T* GetInstance() {
        auto& slot = Base::Slot();
        if (!slot) slot = Game::Current().Engine().template FindObjectOfType<T>();
        return slot;
    }
};
