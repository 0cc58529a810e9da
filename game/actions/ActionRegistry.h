#pragma once
// The player actions an action file can name (`campus --headless --actions FILE.json`): each entry
// name with its arguments and the function that runs it through the action's do step.
//
// To add actions: write `void RegisterXxxActions(ActionRegistry&)` beside the actions (see
// progression/BuildActions.cpp), declare it below and add it to the list in ActionRegistry.cpp.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "actions/PlayerAction.h"

namespace Actions {

struct ArgRule {
    enum class Kind { Int, Text, Bool };
    ArgRule(std::string key, Kind kind, std::vector<std::string> choices = {})
        : key(std::move(key)), kind(kind), choices(std::move(choices)) {}
    std::string key;
    Kind kind = Kind::Int;
    std::vector<std::string> choices;  // the texts a Text argument may take (any when empty)
};

// The checked arguments of one entry.
class ActionArgs {
public:
    explicit ActionArgs(const nlohmann::json& entry) : entry_(entry) {}
    int Int(const std::string& key) const { return entry_.at(key).get<int>(); }
    std::string Text(const std::string& key) const { return entry_.at(key).get<std::string>(); }
    bool Bool(const std::string& key) const { return entry_.at(key).get<bool>(); }

private:
    const nlohmann::json& entry_;
};

struct Outcome {
    Check check;
    std::string note;  // printed after "done", e.g. the cards of an opened box
};

struct ActionEntry {
    std::string name;
    std::vector<ArgRule> args;
    std::function<Outcome(const ActionArgs&)> run;
};

class ActionRegistry {
public:
    // Every action group, registered on first use.
    static const ActionRegistry& Get();

    void Add(ActionEntry entry);
    const ActionEntry* Find(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    std::vector<ActionEntry> entries_;
};

// The groups.
void RegisterBuildActions(ActionRegistry& registry);
void RegisterLevelUpActions(ActionRegistry& registry);
void RegisterStaffActions(ActionRegistry& registry);
void RegisterBoxActions(ActionRegistry& registry);
void RegisterEventActions(ActionRegistry& registry);
void RegisterTaskActions(ActionRegistry& registry);
void RegisterMapActions(ActionRegistry& registry);
void RegisterTimeMoneyActions(ActionRegistry& registry);
void RegisterBonusActions(ActionRegistry& registry);

}  // namespace Actions
