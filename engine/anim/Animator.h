#pragma once
// Stand-in for a skinned-mesh animator: named states with a loop flag and a length in seconds from an
// authored table, the normalised time of the state playing, float and bool parameters, and a speed.
// Nothing is drawn; the logic only reads when a state has played to its end.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"

namespace engine::anim {

struct AnimationClip {
    std::string name;
    bool loop = true;
    float length = 1;  // seconds at speed 1
};

// Clips by name. The engine's table comes from "anim/animations" ({"clips": [{"name", "loop",
// "length"}]}); a table can also be built by hand.
class AnimationTable {
public:
    void Add(AnimationClip clip);
    const AnimationClip* Find(std::string_view name) const;
    size_t Size() const { return clips_.size(); }
    // Throws ContentError on a malformed document.
    static AnimationTable FromJson(const nlohmann::json& doc, const std::string& file);
    // The table of an engine, loaded once from its resources.
    static std::shared_ptr<const AnimationTable> ForEngine(Engine& engine);

private:
    std::map<std::string, AnimationClip, std::less<>> clips_;
};

struct AnimatorStateInfo {
    // The animator's own copy: valid until it plays another state (read it, do not keep it).
    std::string_view name;
    bool loop = true;
    float length = 1;
    // Time played divided by the length: 1 and above once a one-shot state has ended.
    float normalizedTime = 0;
    bool IsName(std::string_view n) const { return name == n; }
};

// t with `step` added `times` times, one float addition after the other, in a few dozen steps at most.
float AddRepeatedly(float t, float step, uint64_t times);

class Animator : public Component {
    ENGINE_COMPONENT(Animator)
public:
    float speed = 1;

    static int StringToHash(std::string_view name);

    // Starts the named state from its beginning. A name missing from the table plays as a one-shot of
    // one second (logged once per name), so logic waiting for its end does not hang.
    void Play(std::string_view stateName);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    // Whether the current state loops, without copying its info (asked every frame).
    bool CurrentStateLoops() const { return state_.loop; }
    void SetFloat(int id, float value) { floats_[id] = value; }
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    float GetFloat(int id) const;
    void SetBool(int id, bool value) { bools_[id] = value; }
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(int id) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }

    // Uses this table instead of the engine's.
    void SetTable(std::shared_ptr<const AnimationTable> table) { table_ = std::move(table); }
    // Advances the playing state; Update does this with the frame time.
    void Advance(float dt);
    void Update() override;
    // The frames slept through run on at this frame's step.
    void OnWoken(uint64_t missedFrames) override;

private:
    const AnimationTable& Table();
    std::shared_ptr<const AnimationTable> table_;
    // Kept apart from the state so that a new name reuses its buffer.
    std::string stateName_;
    AnimatorStateInfo state_;
    float time_ = 0;
    std::map<int, float> floats_;
    std::map<int, bool> bools_;
};

}  // namespace engine::anim
