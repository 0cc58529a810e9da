#pragma once
// Stand-in for an animation controller driven by integer parameters: a parameter's value picks the
// clip that plays, and clips carry events that call a named function at a time in the clip. Nothing
// is drawn; the owner reads the playing clip and its progress to place things.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace engine::anim {

class ParamAnimator : public Component {
    ENGINE_COMPONENT(ParamAnimator)
public:
    struct ClipEvent {
        std::string function;
        float time = 0;
    };
    struct Clip {
        std::string name;
        float length = 1;
        bool loop = false;
        std::vector<ClipEvent> events;
    };

    // The controller's clips, in order.
    std::vector<Clip> clips;
    // (parameter, value) -> clip name. Setting a parameter to a listed value starts that clip.
    std::map<std::pair<std::string, int>, std::string> states;
    // Receives the clip events (the function name).
    std::function<void(const std::string&)> onEvent;

    // {"clips": [{"name", "length", "loop"}], "states": [{"parameter", "value", "clip"}]}
    void Deserialize(const nlohmann::json& fields) override;

    void SetInteger(std::string_view parameter, int value);
    int GetInteger(std::string_view parameter) const;
    Clip* FindClip(std::string_view name);

    const std::string& Playing() const { return playing_; }
    // Seconds into the playing clip.
    float ClipTime() const { return time_; }
    // 0..1 of a one-shot clip (1 once ended); a looping clip's phase.
    float Progress() const;

    void Advance(float dt);
    void Update() override;

private:
    size_t ClipIndex(std::string_view name) const;
    void Fire(size_t clipIndex, float from, float to, bool includeFrom);
    std::map<std::string, int, std::less<>> ints_;
    std::string playing_;
    // Counts the clips started, so that firing can tell that a handler started one.
    uint64_t plays_ = 0;
    std::vector<std::string> firing_;
    size_t depth_ = 0;
    float time_ = 0;
    bool ended_ = false;
};

}  // namespace engine::anim
