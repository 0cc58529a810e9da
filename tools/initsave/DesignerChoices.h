#pragma once
// The designer's choices for campuses taken from scenes: which buildings and rooms stand from the
// start, the starting item levels and hired staff, the starting money, the unlock state and the
// mission slots, and the diamonds of a new player. See choices.json beside this file for the form.
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "state/InitSaveProductor.h"

class DesignerChoices {
public:
    // Throws engine::ContentError naming the file and key when the file is missing or malformed.
    static DesignerChoices Load(const std::filesystem::path& file);

    std::optional<int> diamond;
    // The first guide a new player meets (-1: no tutorial).
    std::optional<int> guideStepId;

    bool HasCampus(const std::string& sceneName) const { return campuses_.count(sceneName) != 0; }
    // Applies the choices for `sceneName` to a campus just taken from that scene. Throws
    // engine::ContentError when a choice names a building, room or item the campus does not have.
    void Apply(const std::string& sceneName, MapStruct& map) const;

private:
    std::string file_;
    std::map<std::string, nlohmann::json> campuses_;
};
