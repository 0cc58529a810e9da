/*
 * Finds the first root of a given name in order, skipping destroyed ones.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Node.h"

namespace engine {

Node* Scene::FindRoot(const std::string& name) const {
    for (auto& r : roots_)
        if (r->Name() == name && !r->IsDestroyed()) return r.get();
    return nullptr;
}

}  // namespace engine
