#pragma once
// Loads all content of the current game context and says what was checked (`campus --validate`).
// A fault throws engine::ContentError naming the file, the row and the key.
//
// Further checks (scenes, the initial save) are appended to ContentChecks() in ContentValidator.cpp;
// each one runs after the tables are loaded and answers its line of the report.
#include <functional>
#include <string>
#include <vector>

namespace Ondo::Data {

struct ContentCheck {
    std::string name;
    std::function<std::string()> run;  // answers one line for the report; throws engine::ContentError
    // A fault the game can run with (a missing picture draws a stand-in) is only logged at start.
    bool blocksStart = true;
};

// The checks in the order they run; the config tables come first.
std::vector<ContentCheck> ContentChecks();

// Runs every check and answers the report lines ("config tables: 18 tables, 412 rows", ...).
std::vector<std::string> ValidateContent(const std::vector<ContentCheck>& checks = ContentChecks());

// The same checks when a game starts: a blocking fault throws as in ValidateContent, the others are
// logged as warnings.
void CheckContentAtStart(const std::vector<ContentCheck>& checks = ContentChecks());

}  // namespace Ondo::Data
