/*
 * Reads the two spot paths from the scene as plain strings, then resolves them once into nodes
 * below the point's own node, falling back to that node when a path is empty or finds nothing.
 */
#include "world/ItemPoint.h"

#include "engine/core/Log.h"
#include "world/SceneFields.h"

namespace Objects {

void ItemPoint::Deserialize(const nlohmann::json& f) {
    roleId = SceneFields::ReadEnum(f, "roleId", roleId);
    walkPath_ = SceneFields::ReadPath(f, "walkPoint");
    actPath_ = SceneFields::ReadPath(f, "actPoint");
}

void ItemPoint::Setup() {
    if (setUp_) return;
    setUp_ = true;
    engine::Node* self = GetNode();
    walkPoint = walkPath_.empty() ? self : self->Find(walkPath_);
    actPoint = actPath_.empty() ? self : self->Find(actPath_);
    if (!walkPoint) {
        engine::Log::Error("{}: no walkPoint \"{}\"", self->Path(), walkPath_);
        walkPoint = self;
    }
    if (!actPoint) {
        engine::Log::Error("{}: no actPoint \"{}\"", self->Path(), actPath_);
        actPoint = self;
    }
}

}  // namespace Objects
