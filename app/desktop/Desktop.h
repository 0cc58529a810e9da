#pragma once
#include "Platform.h"
// The desktop front end: an SDL2 window drawn with SDL_Renderer and Dear ImGui, showing the live campus.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

struct DesktopOptions {
    std::filesystem::path assetsRoot;
    std::filesystem::path dataDir;
    uint64_t seed = 1;
    double speed = 1;  // time scale
    double hours = 0;  // game hours run fast before the first frame
    int width = 1280;
    int height = 720;
    // Render one frame after `hours` to this PNG and exit.
    std::optional<std::filesystem::path> screenshot;
    // Render this many frames, print the median and 99th-percentile frame time, exit.
    int benchFrames = 0;
    // Everything on the campus built, on a save kept in memory (the player's is not touched).
    bool builtCampus = false;
    // Extra walking figures for measuring the drawing.
    int crowd = 0;
    // Orthographic size of the view to start with (0: the stored or the scene's).
    float zoom = 0;
    // With builtCampus: the campus to build and show (0: the stored one).
    int campus = 0;
    PlatformOptions platform;
    // A popup opened once the game is loaded (empty: none).
    std::string popup;
    // The tutorial runs on a save that has not finished it (--tutorial play).
    bool tutorial = true;
    // An automatic player to watch ("greedy", "missions", "idle"; empty: none), adverts "watch" or "never".
    std::string autoplay;
    std::string ads = "watch";
};

// Returns the process exit code: 1 when no window can be opened. Content errors propagate as
// engine::ContentError.
int RunDesktop(const DesktopOptions& options);
