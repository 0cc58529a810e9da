/*
 * Holds the table of named player actions, which the group functions fill once and which is then
 * read by lookup or as a name list.
 */
#include "actions/ActionRegistry.h"

namespace Actions {

const ActionRegistry& ActionRegistry::Get() {
    // Const once built, so no later Add can move the entries and pointers from Find stay valid.
    static const ActionRegistry registry = [] {
        ActionRegistry r;
        // Every group an action file can name; add a new group's function here.
        for (auto group : {RegisterBuildActions, RegisterLevelUpActions, RegisterStaffActions, RegisterBoxActions,
                           RegisterEventActions, RegisterTaskActions, RegisterMapActions, RegisterTimeMoneyActions,
                           RegisterBonusActions})
            group(r);
        return r;
    }();
    return registry;
}

void ActionRegistry::Add(ActionEntry entry) {
    entries_.push_back(std::move(entry));
}

// A linear scan where the first entry of a name wins; null when none matches.
const ActionEntry* ActionRegistry::Find(std::string_view name) const {
    for (const auto& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

std::vector<std::string> ActionRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& e : entries_) names.push_back(e.name);
    return names;
}

}  // namespace Actions
