/*
 * Turns a comma-separated plan text into a list of on and off phases measured in seconds.
 * ParsePlayPlan cuts off one part at a time, splits it at its last blank and hands the left side
 * to Duration. One bad part rejects the whole plan.
 */
#include "autoplay/PlayPlan.h"

#include <cctype>

namespace AutoPlay {

namespace {

// The result is a view into the caller's text, so it must not outlive it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// "1h30m" -> 5400; nullopt for anything else.
std::optional<double> Duration(std::string_view s) {
    double total = 0;
    bool any = false;
    while (!s.empty()) {
        size_t n = 0;
        double value = 0;
        bool digits = false, dot = false;
        // Weight of the next digit after the dot: "1.5h" reads 1, then adds 5 * 0.1, giving 1.5
        // hours or 5400 seconds.
        double scale = 0.1;
        for (; n < s.size(); ++n) {
            const char c = s[n];
            if (std::isdigit(static_cast<unsigned char>(c))) {
                if (dot) value += (c - '0') * scale, scale /= 10;
                else value = value * 10 + (c - '0');
                digits = true;
            } else if (c == '.' && !dot) {
                dot = true;
            } else {
                break;
            }
        }
        // Refuses a unit without digits and a number without a unit, such as "30". The length test
        // must come before s[n] is read.
        if (!digits || n >= s.size()) return std::nullopt;
        const char unit = s[n];
        const double factor = unit == 'h' ? 3600 : unit == 'm' ? 60 : unit == 's' ? 1 : 0;
        // A factor of 0 marks an unknown unit. A second dot ends up here too, because it stops the
        // digit loop.
        if (factor == 0) return std::nullopt;
        total += value * factor;
        any = true;
        s.remove_prefix(n + 1);
    }
    if (!any) return std::nullopt;
    return total;
}

}  // namespace

std::optional<PlayPlan> ParsePlayPlan(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<PlayPlan> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    PlayPlan plan;
    double on = 0;
    while (true) {
        const size_t comma = text.find(',');
        const std::string_view part = Trim(text.substr(0, comma));
        // Splitting at the last blank leaves other blanks on the left, where Trim removes the
        // outer ones. An empty part, as after a trailing comma, has no blank and fails.
        const size_t space = part.find_last_of(" \t");
        if (space == std::string_view::npos)
            return fail("\"" + std::string(part) + "\" is not a duration followed by on or off");
        const std::string_view word = part.substr(space + 1);
        const auto seconds = Duration(Trim(part.substr(0, space)));
        if (!seconds || (word != "on" && word != "off"))
            return fail("\"" + std::string(part) + "\" is not a duration (such as 2h, 30m, 1h30m) followed by on or off");
        plan.phases.push_back({word == "on", *seconds});
        if (word == "on") on += *seconds;
        // Must stop before the cut below: npos + 1 wraps to 0, so nothing would be removed and the
        // last part would be parsed forever.
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    // Judged on the sum, so "0h on, 5h off" is refused as well.
    if (on <= 0) return fail("the plan has no time on");
    return plan;
}

}  // namespace AutoPlay
