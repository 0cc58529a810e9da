#pragma once
// The label font: WenQuanYi Micro Hei with only the glyphs the game's own texts use, so no label
// misses a character and the atlas stays small.
#include <imgui.h>

#include <filesystem>
#include <string>
#include <vector>

namespace desktop {

// Every string (keys and values) of the JSON tables under `configDir`, plus `extra`.
std::vector<std::string> GameTexts(const std::filesystem::path& configDir,
                                   const std::vector<std::string>& extra);

// Glyph ranges for ASCII/Latin plus every character of `texts` (ImGui's zero-terminated form).
ImVector<ImWchar> GlyphRangesFor(const std::vector<std::string>& texts);

// Adds the font to the ImGui atlas; `ranges` must outlive the atlas build. False when the font file is
// missing (ImGui's own font is used then, Latin only).
bool LoadLabelFont(const ImVector<ImWchar>& ranges, float pixelSize);

}  // namespace desktop
