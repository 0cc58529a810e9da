#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/Engine.h"
#include "engine/core/ContentError.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

namespace engine::anim {

namespace {
constexpr const char* kTablePath = "anim/animations";
}

void AnimationTable::Add(AnimationClip clip) {
    std::string key = clip.name;
    clips_[std::move(key)] = std::move(clip);
}

const AnimationClip* AnimationTable::Find(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

AnimationTable AnimationTable::FromJson(const nlohmann::json& doc, const std::string& file) {
    AnimationTable table;
    if (!doc.is_object() || !doc.contains("clips") || !doc["clips"].is_array())
        throw ContentError(file, "", "clips", "expected an object with a \"clips\" array");
    int row = 0;
    for (const auto& c : doc["clips"]) {
        const std::string rowText = std::to_string(row++);
        if (!c.is_object() || !c.contains("name") || !c["name"].is_string())
            throw ContentError(file, rowText, "name", "a clip needs a name");
        AnimationClip clip;
        clip.name = c["name"].get<std::string>();
        if (c.contains("loop")) {
            if (!c["loop"].is_boolean()) throw ContentError(file, rowText, "loop", "expected true or false");
            clip.loop = c["loop"].get<bool>();
        }
        if (c.contains("length")) {
            if (!c["length"].is_number()) throw ContentError(file, rowText, "length", "expected a number");
            clip.length = c["length"].get<float>();
        }
        if (clip.length <= 0) throw ContentError(file, rowText, "length", "must be above 0");
        if (table.Find(clip.name)) throw ContentError(file, rowText, "name", "duplicate clip " + clip.name);
        table.Add(std::move(clip));
    }
    return table;
}

std::shared_ptr<const AnimationTable> AnimationTable::ForEngine(Engine& engine) {
    // One table per engine, shared by its animators: a role spawned later reads no file.
    auto& res = engine.GetResources();
    return res.Keep<AnimationTable>(kTablePath, [&] {
        return std::make_shared<const AnimationTable>(FromJson(*res.LoadJson(kTablePath), res.DisplayName(kTablePath)));
    });
}

int Animator::StringToHash(std::string_view name) {
    return static_cast<int>(std::hash<std::string_view>{}(name));
}

const AnimationTable& Animator::Table() {
    if (!table_) table_ = AnimationTable::ForEngine(GetEngine());
    return *table_;
}

void Animator::Play(std::string_view stateName) {
    stateName_.assign(stateName);
    state_ = {};
    if (const AnimationClip* clip = Table().Find(stateName)) {
        state_.loop = clip->loop;
        state_.length = clip->length;
    } else {
        static std::set<std::string, std::less<>> warned;
        if (warned.insert(stateName_).second) Log::Warning("Animator: no clip named {}", stateName_);
        state_.loop = false;
        state_.length = 1;
    }
    time_ = 0;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    AnimatorStateInfo info = state_;
    info.name = stateName_;
    info.normalizedTime = state_.length > 0 ? time_ / state_.length : 1;
    return info;
}

float Animator::GetFloat(int id) const {
    auto it = floats_.find(id);
    return it == floats_.end() ? 0 : it->second;
}

bool Animator::GetBool(int id) const {
    auto it = bools_.find(id);
    return it != bools_.end() && it->second;
}

void Animator::Advance(float dt) {
    if (stateName_.empty()) return;
    time_ += dt * speed;
}

void Animator::Update() {
    Advance(GetEngine().GetTime().deltaTime);
}

float AddRepeatedly(float t, float step, uint64_t times) {
    // Adding nothing (or not a number) once is adding it any number of times.
    if (!(step != 0) && times > 0) return t + step;
    while (times > 0) {
        // Between two powers of two every float is a multiple of one unit u, so t + step rounds to
        // t + r with the same r all the way up, unless step lies halfway between two multiples of u (the
        // rounding then depends on t) or the sum leaves the binade. Such sums are taken one by one.
        if (t >= std::numeric_limits<float>::min() && step > 0 && t < std::numeric_limits<float>::max() &&
            times > 1) {
            int e = 0;
            std::frexp(t, &e);
            const double top = std::ldexp(1.0, e);  // t lies in [top / 2, top)
            const double unit = std::ldexp(1.0, e - std::numeric_limits<float>::digits);
            const double units = static_cast<double>(step) / unit;
            const double r = static_cast<double>((t + step) - t);
            if (r == 0) return t;
            if (units - std::floor(units) != 0.5 && static_cast<double>(step) < top) {
                // Short of the binade's top by one step at least, each of the sums rounds the same way.
                const double safe = std::floor((top - static_cast<double>(t)) / r) - 1;
                if (safe >= 1) {
                    const uint64_t m = std::min<uint64_t>(times, static_cast<uint64_t>(safe));
                    t = static_cast<float>(static_cast<double>(t) + static_cast<double>(m) * r);
                    times -= m;
                    continue;
                }
            }
        }
        t += step;
        --times;
    }
    return t;
}

void Animator::OnWoken(uint64_t missedFrames) {
    if (stateName_.empty()) return;
    // The frames slept through, each as Advance would have added it, without a loop over them.
    time_ = AddRepeatedly(time_, GetEngine().GetTime().deltaTime * speed, missedFrames);
}

}  // namespace engine::anim
