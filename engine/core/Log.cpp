/*
 * Sends each log line first to the listener, if one is set, and then to a coloured stderr logger
 * that filters by level. Both live in one shared state built on first use, so the logger exists
 * before the first line is written.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <mutex>

namespace engine {
namespace {

struct LogState {
    // The store's writer thread logs too.
    std::recursive_mutex listening;
    std::shared_ptr<spdlog::logger> logger;
    Log::Listener listener;
    bool consoleEnabled = true;
    LogState() {
        logger = spdlog::stderr_color_mt("campus");
        logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        logger->set_level(spdlog::level::info);
    }
};

LogState& State() {
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view msg) {
    auto& s = State();
    {
        // Held while the listener runs, so SetListener on another thread waits for it to finish;
        // being recursive, it lets a listener log from inside its own call.
        std::lock_guard lock(s.listening);
        if (s.listener) s.listener(level, msg);
    }
    // The message is passed as an argument, not as the format, so braces in it are printed as they
    // are.
    if (s.consoleEnabled) s.logger->log(ToSpd(level), "{}", msg);
}

void Log::SetConsoleLevel(LogLevel level) { State().logger->set_level(ToSpd(level)); }
void Log::SetConsoleEnabled(bool enabled) { State().consoleEnabled = enabled; }

Log::Listener Log::SetListener(Listener listener) {
    std::lock_guard lock(State().listening);
    auto previous = std::move(State().listener);
    State().listener = std::move(listener);
    return previous;
}

}  // namespace engine
