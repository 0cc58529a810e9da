#pragma once
// A list of player actions at game hours, read from JSON:
//   [{"at": 1, "action": "BuildRoom", "building": 2, "index": 0, "room": 1}, ...]
// "at" is the game hour after loading; the other keys are the action's arguments (ActionRegistry).
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "actions/ActionRegistry.h"

namespace Actions {

// A file that cannot be run; the message names the file, the entry and the key.
class ActionFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FileEntry {
    size_t index = 0;  // position in the file
    double at = 0;     // game hours after loading
    const ActionEntry* action = nullptr;
    nlohmann::json fields;
};

// Every entry checked before anything runs; sorted by hour, file order within an hour.
std::vector<FileEntry> ReadActionFile(const std::filesystem::path& path);
std::vector<FileEntry> ParseActions(const nlohmann::json& doc, const std::string& fileName);

// "BuildRoom building=2 index=0 room=1".
std::string Describe(const FileEntry& entry);
// Runs the entry's action and answers "done", "done (note)" or "refused: reason".
std::string RunEntry(const FileEntry& entry);

}  // namespace Actions
