#pragma once
// The answer of a player action's check step: may it happen now, and what it costs. A refusal names
// why and is logged once by the action that refused.
#include <string>
#include <string_view>

struct ActionResult {
    bool ok = true;
    std::string reason;
    float cost = 0;

    explicit operator bool() const { return ok; }
    static ActionResult Allow(float cost = 0) { return {true, {}, cost}; }
    static ActionResult Refuse(std::string why) { return {false, std::move(why), 0}; }
};

// Logs a refusal of the named action and answers it unchanged.
ActionResult LogRefusal(std::string_view action, ActionResult result);
