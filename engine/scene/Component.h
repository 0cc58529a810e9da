#pragma once
// Behaviour attached to a node. Lifecycle: Awake (creation hook, once the node is active),
// OnEnable, Start (before the first Update), Update, LateUpdate, OnDisable, OnDestroy.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/scene/Ref.h"

namespace engine {

class Node;
class Engine;

// Declares a component's type name, used by scene files and by singletons named after their class.
#define ENGINE_COMPONENT(Name)                                       \
public:                                                              \
    static constexpr const char* kTypeName = #Name;                  \
    const char* TypeName() const override { return kTypeName; }

class Component {
public:
    virtual ~Component();
    virtual const char* TypeName() const = 0;

    Node* GetNode() const { return node_; }
    Engine& GetEngine() const { return *engine_; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return !token_->alive; }
    const std::shared_ptr<LifeToken>& Token() const { return token_; }

    // Reads editor-set fields from a scene or prefab file. Throw ContentError for values of the wrong shape.
    virtual void Deserialize(const nlohmann::json& fields) {}

    // Leaves the frame's Update and LateUpdate calls until the game clock reaches `due` or WakeUp is called.
    // A sleeper is out of the frame lists meanwhile: it costs the frame nothing.
    void SleepUntil(double due);
    void WakeUp();
    bool IsAsleep() const { return sleepTicket_ != 0; }
    // The frame (Time::frameCount) of the last Update call.
    uint64_t LastUpdateFrame() const { return lastUpdateFrame_; }
    // Called before the first Update after a sleep, with the number of frames the sleep skipped: a
    // component whose sleep stood for timers running on catches them up here.
    virtual void OnWoken(uint64_t missedFrames) {}

    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A component that does not override these leaves the engine's frame lists after its first call.
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Node;
    friend class Engine;
    friend class WakeSchedule;
    Node* node_ = nullptr;
    Engine* engine_ = nullptr;
    uint64_t order_ = 0;        // place in the creation order, set on registration
    uint64_t sleepTicket_ = 0;  // the wake schedule's entry while asleep, 0 awake
    uint32_t wakeEntries_ = 0;  // entries the wake schedule holds of it, stale ones of early wakes too
    uint64_t lastUpdateFrame_ = 0;
    bool slept_ = false;  // asleep since the last Update
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool noUpdate_ = false;
    bool noLateUpdate_ = false;
    std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

}  // namespace engine
