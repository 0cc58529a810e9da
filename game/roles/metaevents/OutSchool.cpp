/*
 * Sends a role to a spawn point and removes it from the game manager when the event exits. The
 * RoleHooks callback supplies the spawn node if it is set, otherwise the Spawner singleton does.
 */
#include "roles/metaevents/OutSchool.h"

#include <optional>

#include "engine/Engine.h"
#include "roles/Role.h"
#include "roles/Spawner.h"
#include "roles/metaevents/MetaEventWorld.h"
#include "world/GameManager.h"
#include "world/PathManager.h"

namespace RE::MetaEvents {

using engine::Vec3;
using Objects::Roles::Role;

OutSchool::OutSchool(Role* role) : MetaEvent(role, true) {
    _stepActions[0] = [this] {
        engine::Node* spawn = nullptr;
        if (RoleHooks::Get().SpawnerPoint)
            spawn = RoleHooks::Get().SpawnerPoint(-1);
        else if (Spawner* sp = Spawner::GetInstance())
            spawn = sp->GetSpawnerPoint(-1);
        std::optional<Vec3> goal;
        engine::nav::PathStatus status = kNoPath;
        if (spawn) {
            goal = spawn->Position();
            if (PM()) status = PM()->GetABPath(_role->Position(), *goal, Corners());
        }
        WalkAlong(status, goal, false);
        // Cleared as soon as the walk is issued, so the role already counts as outside while it is
        // still walking.
        _role->IsInSchool = false;
    };
}

void OutSchool::OnExit() {
    if (GM()) GM()->RemoveRole(_role);
    MetaEvent::OnExit();
}

}  // namespace RE::MetaEvents
