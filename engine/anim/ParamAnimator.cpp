/*
 * Plays one clip at a time, chosen by integer parameters, and reports the events that the clip's
 * clock passes over. SetInteger looks up the parameter and value in the states and restarts the
 * clock; Advance moves the clock and hands the stretch it covered to Fire, which calls the handler
 * for events inside it. A handler may call back in and start a clip, so Fire and Advance compare
 * plays_ with a saved copy before they go on.
 */
#include "engine/anim/ParamAnimator.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/Engine.h"
#include "engine/core/ContentError.h"

namespace engine::anim {

// Clips are added to those already present, while a state listed twice keeps its last clip. Clips
// read here start with no events.
void ParamAnimator::Deserialize(const nlohmann::json& f) {
    try {
        if (auto it = f.find("clips"); it != f.end())
            for (const auto& c : *it)
                clips.push_back({c.at("name").get<std::string>(), c.value("length", 1.f), c.value("loop", false), {}});
        if (auto it = f.find("states"); it != f.end())
            for (const auto& s : *it)
                states[{s.at("parameter").get<std::string>(), s.at("value").get<int>()}] =
                    s.at("clip").get<std::string>();
    } catch (const nlohmann::json::exception& e) {
        throw ContentError("", "ParamAnimator", "", e.what());
    }
}

void ParamAnimator::SetInteger(std::string_view parameter, int value) {
    if (auto i = ints_.find(parameter); i != ints_.end())
        i->second = value;
    else
        ints_.emplace(std::string(parameter), value);
    // A value that no state lists is stored, but the current clip runs on. A listed value restarts
    // its clip even when the parameter already held it.
    auto it = states.find({std::string(parameter), value});
    if (it == states.end()) return;
    playing_ = it->second;
    time_ = 0;
    ended_ = false;
    ++plays_;
    // Events at time 0 fire as the clip starts.
    if (const size_t c = ClipIndex(playing_); c < clips.size()) Fire(c, 0, 0, true);
}

int ParamAnimator::GetInteger(std::string_view parameter) const {
    auto it = ints_.find(parameter);
    return it == ints_.end() ? 0 : it->second;
}

size_t ParamAnimator::ClipIndex(std::string_view name) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return i;
    return clips.size();
}

ParamAnimator::Clip* ParamAnimator::FindClip(std::string_view name) {
    const size_t i = ClipIndex(name);
    return i < clips.size() ? &clips[i] : nullptr;
}

float ParamAnimator::Progress() const {
    for (const auto& c : clips)
        if (c.name == playing_) {
            if (c.length <= 0) return 1;
            // At 5 s in a clip of 2 s, a loop gives 1 / 2 = 0.5 and a one-shot is held at 1.
            return c.loop ? std::fmod(time_, c.length) / c.length : std::min(1.f, time_ / c.length);
        }
    return 0;
}

void ParamAnimator::Fire(size_t clipIndex, float from, float to, bool includeFrom) {
    // By position, and the events there when firing began: a handler may add to the clip's events,
    // edit them or start another clip while they fire.
    const uint64_t play = plays_;
    const size_t count = clips[clipIndex].events.size();
    for (size_t i = 0; i < count; ++i) {
        if (clipIndex >= clips.size() || i >= clips[clipIndex].events.size()) return;
        const Clip& clip = clips[clipIndex];
        const ClipEvent& e = clip.events[i];
        // A negative event time means the clip's end. The window leaves out its start unless
        // includeFrom is set, so an event at 0.5 fires in the step from 0.4 to 0.5 and not again
        // from 0.5 to 0.6.
        const float t = e.time < 0 ? clip.length : e.time;
        if (!((includeFrom ? t >= from : t > from) && t <= to)) continue;
        if (onEvent) {
            // The handler gets a copy that lives through its call (one buffer per nesting depth).
            if (firing_.size() <= depth_) firing_.resize(depth_ + 1);
            std::string& name = firing_[depth_];
            name.assign(e.function);
            ++depth_;
            onEvent(name);
            --depth_;
        }
        if (plays_ != play) return;  // the handler started another clip
    }
}

void ParamAnimator::Advance(float dt) {
    if (playing_.empty() || ended_ || dt <= 0) return;
    const size_t c = ClipIndex(playing_);
    if (c >= clips.size()) return;
    const float length = clips[c].length;
    const uint64_t play = plays_;
    const float from = time_;
    time_ += dt;
    // With length 1, a step of 0.3 from 0.9 fires up to 1, then the events at 0, then those up to
    // 0.2.
    if (clips[c].loop && length > 0) {
        // Wrap, firing each pass's events once.
        float start = std::fmod(from, length);
        float remaining = dt;
        while (remaining > 0 && plays_ == play && c < clips.size()) {
            const float end = std::min(length, start + remaining);
            Fire(c, start, end, false);
            remaining -= end - start;
            start = 0;
            if (remaining > 0 && plays_ == play && c < clips.size()) Fire(c, -1, 0, false);
        }
        return;
    }
    const float to = std::min(time_, length);
    // Set before firing: a handler that starts another clip clears the flag, and setting it
    // afterwards would end the new clip.
    if (time_ >= length) ended_ = true;
    Fire(c, from, to, false);
}

void ParamAnimator::Update() {
    Advance(GetEngine().GetTime().deltaTime);
}

}  // namespace engine::anim
