#pragma once
// A tap area: a box around the node's position. Disabled, it takes no taps.
#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class BoxCollider : public Component {
    ENGINE_COMPONENT(BoxCollider)
public:
    Vec3 center;
    Vec3 size{1, 1, 1};
    void Deserialize(const nlohmann::json& f) override {
        if (auto it = f.find("size"); it != f.end() && it->is_array() && it->size() == 3)
            size = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
        if (auto it = f.find("center"); it != f.end() && it->is_array() && it->size() == 3)
            center = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
    }
};

}  // namespace engine
