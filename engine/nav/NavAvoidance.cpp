/*
 * Loads the avoidance settings and ties the component's membership in the nav world's avoidance
 * system to its enabled state, with registered_ keeping Add and Remove paired.
 */
#include "engine/nav/NavAvoidance.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/nav/NavWorld.h"

namespace engine::nav {

void NavAvoidance::Deserialize(const nlohmann::json& fields) {
    // A missing key keeps the field's current value.
    radius = fields.value("radius", radius);
    layer = fields.value("layer", layer);
    collidesWith = fields.value("collidesWith", collidesWith);
    priority = fields.value("priority", priority);
    timeHorizon = fields.value("timeHorizon", timeHorizon);
    locked = fields.value("locked", locked);
}

void NavAvoidance::OnEnable() {
    if (registered_) return;
    GetEngine().GetNav().Avoidance().Add(this);
    registered_ = true;
}

void NavAvoidance::OnDisable() {
    if (!registered_) return;
    GetEngine().GetNav().Avoidance().Remove(this);
    registered_ = false;
}

}  // namespace engine::nav
