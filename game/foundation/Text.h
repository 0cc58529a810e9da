#pragma once
// Small text helpers shared by the table-driven name rules ("a|b|c", "Dj_005...").
#include <string>
#include <string_view>
#include <vector>

namespace Text {

inline bool StartsWith(std::string_view s, std::string_view prefix) { return s.starts_with(prefix); }

// Every piece between separators, empty ones included ("a,,b" gives "a", "", "b").
inline std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t at = s.find(sep, start);
        out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return out;
}

}  // namespace Text
