/*
 * Keeps the clock of a particle effect: Play notes the game time, and the elapsed time, playing
 * state and progress are derived from that one number on demand, so nothing needs updating each
 * frame. A negative start time means stopped. Deserialize reads the effect's settings and rejects
 * negative timings.
 */
#include "engine/render/ParticleSystem.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

#include "engine/Engine.h"

namespace engine {

void ParticleSystem::Play() {
    startedAt_ = GetEngine().GetTime().time;
}

double ParticleSystem::Elapsed() const {
    if (startedAt_ < 0 || !GetNode()) return -1;
    return GetEngine().GetTime().time - startedAt_;
}

bool ParticleSystem::isPlaying() const {
    const double e = Elapsed();
    // With a delay of 0.2, a duration of 0.5 and a lifetime of 0.3, the effect plays until just
    // before 1.0 seconds.
    return e >= 0 && e < startDelay + duration + startLifetime;
}

float ParticleSystem::Progress() const {
    const double e = Elapsed();
    // A stopped effect reports 2, which callers read as already faded, since negative values mean
    // the delay is still running.
    if (e < 0) return 2;
    const double visible = duration + startLifetime;
    if (visible <= 0) return 2;
    // With the same timings, 0.6 seconds elapsed gives (0.6 - 0.2) / 0.8 = 0.5, and 0.1 gives
    // -0.125.
    return static_cast<float>((e - startDelay) / visible);
}

void ParticleSystem::Deserialize(const nlohmann::json& f) {
    // A missing key leaves the field as it was, so the defaults in the class hold for whatever the
    // file omits.
    auto number = [&](const char* key, float& out) {
        if (auto it = f.find(key); it != f.end()) {
            if (!it->is_number() || it->get<float>() < 0)
                throw std::runtime_error(std::string("\"") + key + "\" must be a number >= 0");
            out = it->get<float>();
        }
    };
    number("startDelay", startDelay);
    number("duration", duration);
    number("startLifetime", startLifetime);
    number("size", size);
    number("speed", speed);
    if (auto it = f.find("count"); it != f.end()) {
        // A number written with a decimal point, such as 8.0, is refused as well.
        if (!it->is_number_integer() || it->get<int>() < 0) throw std::runtime_error("\"count\" must be a whole number");
        count = it->get<int>();
    }
    if (auto it = f.find("shape"); it != f.end()) {
        if (!it->is_string()) throw std::runtime_error("\"shape\" must be a name");
        shape = it->get<std::string>();
    }
    if (auto it = f.find("screen"); it != f.end()) {
        if (!it->is_boolean()) throw std::runtime_error("\"screen\" must be true or false");
        screen = it->get<bool>();
    }
    if (auto it = f.find("color"); it != f.end()) {
        if (!it->is_array() || (it->size() != 3 && it->size() != 4))
            throw std::runtime_error("\"color\" must be [r, g, b] or [r, g, b, a]");
        for (const auto& v : *it)
            if (!v.is_number()) throw std::runtime_error("\"color\" must be [r, g, b] or [r, g, b, a]");
        color = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                 it->size() == 4 ? (*it)[3].get<float>() : 1.f};
    }
}

}  // namespace engine
