#pragma once
// The engine's log: three levels, backed by spdlog. Messages are UTF-8.
#include <fmt/format.h>

#include <functional>
#include <iterator>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Info(std::string_view msg) { Write(LogLevel::Info, msg); }
    static void Warning(std::string_view msg) { Write(LogLevel::Warning, msg); }
    static void Error(std::string_view msg) { Write(LogLevel::Error, msg); }

    template <typename... A>
    static void Info(fmt::format_string<A...> f, A&&... a) { Format(LogLevel::Info, f, std::forward<A>(a)...); }
    template <typename... A>
    static void Warning(fmt::format_string<A...> f, A&&... a) { Format(LogLevel::Warning, f, std::forward<A>(a)...); }
    template <typename... A>
    static void Error(fmt::format_string<A...> f, A&&... a) { Format(LogLevel::Error, f, std::forward<A>(a)...); }

    static void Write(LogLevel level, std::string_view msg);

private:
    // Formats on the stack: the game logs every hour, and a line should cost no allocation.
    template <typename... A>
    static void Format(LogLevel level, fmt::format_string<A...> f, A&&... a) {
        fmt::memory_buffer line;
        fmt::format_to(std::back_inserter(line), f, std::forward<A>(a)...);
        Write(level, std::string_view(line.data(), line.size()));
    }

public:

    // Lowest level that reaches the console (the listener sees everything).
    static void SetConsoleLevel(LogLevel level);
    static void SetConsoleEnabled(bool enabled);

    // One observer of every line; tests use it to read what was logged. Returns the previous one.
    using Listener = std::function<void(LogLevel, std::string_view)>;
    static Listener SetListener(Listener listener);
};

}  // namespace engine
