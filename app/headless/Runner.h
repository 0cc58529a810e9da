#pragma once
// Runs the real game without a window: the start-up scene, the loading sequence, then game time.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Platform.h"
#include "actions/ActionFile.h"
#include "autoplay/PlayPlan.h"
#include "headless/Trials.h"

struct RunnerOptions {
    std::filesystem::path assetsRoot;
    std::filesystem::path dataDir;
    double hours = 0;  // game hours to run after loading
    uint64_t seed = 1;
    double speed = 1;  // time scale
    std::optional<std::filesystem::path> dumpState;
    // Player actions run at their hours; the run lasts at least until the last one (and a second more,
    // for answers such as a watched advert).
    std::vector<Actions::FileEntry> actions;
    PlatformOptions platform;
    TrialOptions trial;
    // An automatic player ("greedy", "missions", "idle"), looking once a game minute; adverts "watch" or
    // "never".
    std::optional<std::string> autoplay;
    std::string ads = "watch";
    // The balance report of the automatic run: a page for .html, JSON otherwise.
    std::optional<std::filesystem::path> report;
    // "play": the tutorial player presses what each guide step asks; "skip": start past the tutorial.
    std::string tutorial = "play";
    // Play and absence on the wall clock; `hours` then counts the game hours of play only.
    std::optional<AutoPlay::PlayPlan> playPlan;
};

// Returns the process exit code. Content errors propagate as engine::ContentError.
int RunHeadless(const RunnerOptions& options);
