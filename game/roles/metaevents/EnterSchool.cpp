/*
 * Sends the role to the gate in a single walk, in a straight line when no path is found.
 * IsInSchool is set as the walk begins, not on arrival.
 */
#include "roles/metaevents/EnterSchool.h"

#include <optional>

#include "roles/Role.h"
#include "roles/metaevents/MetaEventWorld.h"
#include "world/PathManager.h"

namespace RE::MetaEvents {

using engine::Vec3;
using Objects::Roles::Role;

EnterSchool::EnterSchool(Role* role) : MetaEvent(role, true) {
    _stepActions[0] = [this] {
        PathManager* pm = PM();
        std::optional<Vec3> gate;
        engine::nav::PathStatus status = kNoPath;
        if (pm && pm->Gate) {
            gate = pm->Gate->Position();
            status = pm->GetABPath(_role->Position(), *gate, Corners());
        }
        WalkAlong(status, gate, true);
        _role->IsInSchool = true;
    };
}

}  // namespace RE::MetaEvents
