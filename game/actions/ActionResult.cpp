/*
 * Logs a refused result and hands it back, so callers can return it directly.
 */
#include "actions/ActionResult.h"

#include "engine/core/Log.h"

ActionResult LogRefusal(std::string_view action, ActionResult result) {
    if (!result.ok) engine::Log::Info("{} 被拒绝: {}", action, result.reason);
    return result;
}
