/*
 * Reads an area from its scene fields and turns it into a polygon on the ground. Points win over
 * size: the rectangle is made only when the list of points is empty.
 */
#include "world/paths/WalkableArea.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/scene/Node.h"

namespace Paths {

namespace {
engine::Vec2 ReadPair(const nlohmann::json& v, const char* key) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw std::runtime_error(std::string("\"") + key + "\" must hold [x, z] pairs of numbers");
    return {v[0].get<float>(), v[1].get<float>()};
}
}  // namespace

// A field left out keeps its present value; a malformed one throws with its key in the message.
void WalkableArea::Deserialize(const nlohmann::json& f) {
    if (auto it = f.find("size"); it != f.end()) size = ReadPair(*it, "size");
    if (auto it = f.find("points"); it != f.end()) {
        if (!it->is_array()) throw std::runtime_error("\"points\" must be a list of [x, z] pairs");
        // Cleared first, so the scene's list replaces earlier points instead of adding to them.
        points.clear();
        for (auto& p : *it) points.push_back(ReadPair(p, "points"));
    }
    if (auto it = f.find("blocked"); it != f.end()) {
        if (!it->is_boolean()) throw std::runtime_error("\"blocked\" must be true or false");
        blocked = it->get<bool>();
    }
}

engine::nav::NavArea WalkableArea::Area() const {
    const engine::Node* node = GetNode();
    std::vector<engine::Vec2> local = points;
    if (local.empty()) {
        if (size.x <= 0 || size.y <= 0) return {};
        const float hx = size.x / 2, hz = size.y / 2;
        // A size of [4, 2] gives (-2, -1), (2, -1), (2, 1), (-2, 1), in order round the outline.
        local = {{-hx, -hz}, {hx, -hz}, {hx, hz}, {-hx, hz}};
    }
    // Scale, turn and place like the node; only x/z of the result matter.
    std::vector<engine::Vec2> world;
    world.reserve(local.size());
    for (auto p : local) {
        // The second number of a pair is z although Vec2 calls it y, so it goes into the third
        // coordinate.
        engine::Vec3 w = node->TransformPoint({p.x, 0, p.y});
        world.push_back({w.x, w.z});
    }
    return engine::nav::NavArea::Polygon(std::move(world));
}

}  // namespace Paths
