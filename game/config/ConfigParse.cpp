/*
 * Turns short cell texts into numbers, giving nullopt instead of a partial result when a piece
 * does not fit. The list, award, task and hour parsers cut the text at their separators and pass
 * the number pieces to ParseInt or ParseFloat, which trim blanks and insist on using up the whole
 * piece. Strictness therefore sits in those two functions, and a change there affects all the cell
 * forms.
 */
#include "config/ConfigParse.h"

#include <charconv>

namespace Ondo::Data {

namespace {

// Narrows the view without copying, so the result is valid as long as the caller's text is.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::optional<float> ParseFloat(std::string_view text) {
    text = Trim(text);
    if (text.empty()) return std::nullopt;
    // from_chars does not accept a leading plus sign, so it is dropped first.
    if (text.front() == '+') text.remove_prefix(1);
    float v = 0;
    // The fixed format takes no exponent: "1e3" stops at the "e" and is then refused as
    // unfinished.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace

std::optional<int> ParseInt(std::string_view text) {
    text = Trim(text);
    if (text.empty()) return std::nullopt;
    if (text.front() == '+') text.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // "12x" and "3.5" leave characters over, and a number too large for int sets ec; all are
    // refused.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<std::vector<int>> ParseIntList(std::string_view text) {
    std::vector<int> out;
    while (true) {
        size_t comma = text.find(',');
        // Without a comma, substr takes the rest of the text. "3, 4" gives 3, then 4 once trimmed,
        // while "3," and "3,,5" fail on an empty piece.
        auto v = ParseInt(text.substr(0, comma));
        if (!v) return std::nullopt;
        out.push_back(*v);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return out;
}

std::optional<AwardParts> ParseAward(std::string_view text) {
    size_t first = text.find('|');
    if (first == std::string_view::npos) return std::nullopt;
    size_t second = text.find('|', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    auto type = ParseInt(text.substr(0, first));
    auto value = ParseFloat(text.substr(first + 1, second - first - 1));
    if (!type || !value) return std::nullopt;
    // For "2|0.5|a|b" the cuts are at 1 and 5, giving 2, 0.5 and the description "a|b".
    return AwardParts{*type, *value, std::string(text.substr(second + 1))};
}

namespace {

// Exactly `count` integers separated by `sep`.
std::optional<std::vector<int>> Ints(std::string_view text, char sep, size_t count) {
    std::vector<int> out;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(sep, start);
        auto v = ParseInt(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (!v) return std::nullopt;
        out.push_back(*v);
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    // A count of 0 accepts any number of integers.
    if (count != 0 && out.size() != count) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::vector<int>> ParseTaskTarget(int taskType, std::string_view text) {
    switch (taskType) {
        case 1:  // BuildBuilding
        case 2:  // BuildRoom
        case 4:  // HireWorker
            return Ints(text, ',', 2);
        case 3:  // LvUpItem
            return Ints(text, ',', 4);
        case 5: {  // CompleteEvent
            // "7|8,3" becomes 7, 8, 3. The ids vary in number, so a reader must take the last
            // element as the count.
            const size_t comma = text.find(',');
            if (comma == std::string_view::npos) return std::nullopt;
            auto ids = Ints(text.substr(0, comma), '|', 0);
            auto count = ParseInt(text.substr(comma + 1));
            if (!ids || !count) return std::nullopt;
            ids->push_back(*count);
            return ids;
        }
        default:
            return Ints(text, ',', 1);
    }
}

std::optional<HourWindow> ParseHourWindow(std::string_view text) {
    size_t sep = text.find('~');
    if (sep == std::string_view::npos) return std::nullopt;
    auto start = ParseInt(text.substr(0, sep));
    auto end = ParseInt(text.substr(sep + 1));
    if (!start || !end) return std::nullopt;
    // Both ends may be 0 or 24, and the start may exceed the end.
    if (*start < 0 || *start > 24 || *end < 0 || *end > 24) return std::nullopt;
    return HourWindow{*start, *end};
}

}  // namespace Ondo::Data
