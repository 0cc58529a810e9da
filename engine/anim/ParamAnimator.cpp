#include "engine/anim/ParamAnimator.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/Engine.h"
#include "engine/core/ContentError.h"

namespace engine::anim {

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
    ints_[std::string(parameter)] = value;
    auto it = states.find({std::string(parameter), value});
    if (it == states.end()) return;
    playing_ = it->second;
    time_ = 0;
    ended_ = false;
    // Events at time 0 fire as the clip starts.
    if (Clip* c = FindClip(playing_)) Fire(*c, 0, 0, true);
}

int ParamAnimator::GetInteger(std::string_view parameter) const {
    auto it = ints_.find(parameter);
    return it == ints_.end() ? 0 : it->second;
}

ParamAnimator::Clip* ParamAnimator::FindClip(std::string_view name) {
    for (auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

float ParamAnimator::Progress() const {
    for (const auto& c : clips)
        if (c.name == playing_) {
            if (c.length <= 0) return 1;
            return c.loop ? std::fmod(time_, c.length) / c.length : std::min(1.f, time_ / c.length);
        }
    return 0;
}

void ParamAnimator::Fire(const Clip& clip, float from, float to, bool includeFrom) {
    // Copied: a handler may edit the clip's events (or the clip list) while they fire.
    const std::vector<ClipEvent> events = clip.events;
    const std::string name = clip.name;
    for (const auto& e : events) {
        const float t = e.time < 0 ? clip.length : e.time;
        if ((includeFrom ? t >= from : t > from) && t <= to) {
            if (onEvent) onEvent(e.function);
            if (playing_ != name) return;  // the handler started another clip
        }
    }
}

void ParamAnimator::Advance(float dt) {
    if (playing_.empty() || ended_ || dt <= 0) return;
    Clip* clip = FindClip(playing_);
    if (!clip) return;
    const float from = time_;
    time_ += dt;
    if (clip->loop && clip->length > 0) {
        // Wrap, firing each pass's events once.
        float start = std::fmod(from, clip->length);
        float remaining = dt;
        while (remaining > 0 && playing_ == clip->name) {
            const float end = std::min(clip->length, start + remaining);
            Fire(*clip, start, end, false);
            remaining -= end - start;
            start = 0;
            if (remaining > 0) Fire(*clip, -1, 0, false);
        }
        return;
    }
    const float to = std::min(time_, clip->length);
    if (time_ >= clip->length) ended_ = true;
    Fire(*clip, from, to, false);
}

void ParamAnimator::Update() {
    Advance(GetEngine().GetTime().deltaTime);
}

}  // namespace engine::anim
