#pragma once
// The platform services of the program: the desktop host (simulated adverts) and the web client,
// with the command line's advert mode and analytics address.
#include <optional>
#include <string>

class Game;

struct PlatformOptions {
    std::optional<std::string> adSim;         // "watch", "cancel", "fail" or "none"
    std::optional<std::string> analyticsUrl;  // "" switches reporting off
    std::string caFile;                       // certificate authorities for the analytics server
    bool debug = false;                       // the host reports a debug build (the HUD's debug button)
};

// Empty when the options can be used, else what is wrong with them.
std::string CheckPlatformOptions(const PlatformOptions& options);
// Stores the given settings and installs the host and the web client.
void WirePlatform(Game& game, const PlatformOptions& options, bool interactive);
