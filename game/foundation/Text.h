#pragma once
// Small text helpers shared by the table-driven name rules ("a|b|c", "Dj_005...").
#include <algorithm>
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

// The pieces of Split, as views into the text: frames that pick one piece allocate nothing.
inline size_t PieceCount(std::string_view s, char sep) {
    return static_cast<size_t>(std::count(s.begin(), s.end(), sep)) + 1;
}
// Split(s, sep)[index]; empty past the last piece.
inline std::string_view Piece(std::string_view s, char sep, size_t index) {
    size_t start = 0;
    for (; index > 0; --index) {
        const size_t at = s.find(sep, start);
        if (at == std::string_view::npos) return {};
        start = at + 1;
    }
    const size_t end = s.find(sep, start);
    return s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}
// Calls f with every piece in order while f answers true.
template <class F>
void ForEachPiece(std::string_view s, char sep, F&& f) {
    size_t start = 0;
    while (true) {
        const size_t at = s.find(sep, start);
        if (!f(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start))) return;
        if (at == std::string_view::npos) return;
        start = at + 1;
    }
}

}  // namespace Text
