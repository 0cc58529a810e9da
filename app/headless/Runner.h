#pragma once
// Runs the real game without a window: the start-up scene, the loading sequence, then game time.
#include <filesystem>
#include <optional>
#include <string>

struct RunnerOptions {
    std::filesystem::path assetsRoot;
    std::filesystem::path dataDir;
    double hours = 0;  // game hours to run after loading
    uint64_t seed = 1;
    double speed = 1;  // time scale
    std::optional<std::filesystem::path> dumpState;
};

// Returns the process exit code. Content errors propagate as engine::ContentError.
int RunHeadless(const RunnerOptions& options);
