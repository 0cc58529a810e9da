/*
 * Swaps itself in as the log listener and keeps each message's level and text for a test to
 * search, then puts the earlier listener back on destruction.
 */
#pragma once
// Collects the log lines written while it lives.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"

class LogCapture {
public:
    LogCapture() {
        previous_ = engine::Log::SetListener([this](engine::LogLevel l, std::string_view m) {
            lines.emplace_back(l, std::string(m));
        });
    }
    ~LogCapture() { engine::Log::SetListener(std::move(previous_)); }
    bool Contains(std::string_view text) const {
        return std::any_of(lines.begin(), lines.end(), [&](auto& l) { return l.second.find(text) != std::string::npos; });
    }
    // Counts messages equal to the whole text, where Contains accepts a part: "loaded" is found in
    // "map loaded" but not counted.
    int Count(std::string_view text) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](auto& l) { return l.second == text; }));
    }
    std::vector<std::pair<engine::LogLevel, std::string>> lines;

private:
    engine::Log::Listener previous_;
};
