/*
 * Logs a tap and reports it as a success through WorldHooks.
 */
#include "world/TapObject.h"

#include "engine/core/Log.h"
#include "world/WorldHooks.h"

namespace Objects {

void TapObject::OnTap() {
    engine::Log::Info("被点击");
    WorldHooks::SENextStep(true);
}

}  // namespace Objects
