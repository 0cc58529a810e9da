#pragma once
// A running game for the window: the context, the start-up scene and the loading sequence.
#include <filesystem>
#include <memory>

#include "foundation/Game.h"

namespace desktop {

class Session {
public:
    static constexpr float kFixedDt = 1.f / 60.f;

    // An empty `dataDir` keeps the save in memory.
    Session(const std::filesystem::path& assetsRoot, const std::filesystem::path& dataDir, uint64_t seed,
            double speed, bool tutorial = false);
    Game& GetGame() { return *game_; }
    // Runs the loading sequence to its end; false (message printed) when a manager never got ready.
    bool Load();
    // Runs game hours at the fixed step, as fast as the machine allows.
    void RunHours(double hours);
    void RunSeconds(double seconds);
    // Advances by wall-clock seconds in fixed steps (at most a few per frame, so a stall does not snowball).
    void Advance(double wallSeconds);

private:
    std::unique_ptr<Game> game_;
    double pending_ = 0;
};

}  // namespace desktop
