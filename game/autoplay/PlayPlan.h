#pragma once
// A plan of play and absence, "2h on, 10h off": the automatic player plays the on-times, the game is
// closed (quit-time save) for the off-times while the wall clock moves on, and the plan repeats.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace AutoPlay {

struct PlayPlan {
    struct Phase {
        bool on = true;
        double seconds = 0;  // wall-clock seconds
    };
    std::vector<Phase> phases;
};

// "2h on, 10h off", "1h30m on, 22h30m off", "45m on, 5m off, 10m on, 12h off": durations of h, m and
// s. Empty with `error` set when the text is not a plan or has no time on.
std::optional<PlayPlan> ParsePlayPlan(std::string_view text, std::string* error = nullptr);

}  // namespace AutoPlay
