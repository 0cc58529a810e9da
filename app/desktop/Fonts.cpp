/*
 * Gathers the texts of the JSON tables, reduces them to the glyph ranges they need and adds the
 * label font with just those glyphs. The functions are meant to run in that order, each feeding
 * the next, and the last two need a live ImGui context.
 */
#include "desktop/Fonts.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace desktop {

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Walks the value depth first and appends to `out`. Numbers, booleans and nulls add nothing, and
// repeats are harmless because the ranges builder keeps a set of characters.
void CollectStrings(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_string()) {
        out.push_back(j.get<std::string>());
    } else if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            out.push_back(it.key());
            CollectStrings(it.value(), out);
        }
    } else if (j.is_array()) {
        for (const auto& v : j) CollectStrings(v, out);
    }
}

}  // namespace

std::vector<std::string> GameTexts(const std::filesystem::path& configDir,
                                   const std::vector<std::string>& extra) {
    std::vector<std::string> texts = extra;
    std::error_code ec;
    // With the error code, a directory that cannot be opened gives an empty loop instead of an
    // exception, and only `extra` is returned. Subdirectories are not entered.
    for (const auto& entry : std::filesystem::directory_iterator(configDir, ec)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // The last argument turns parse exceptions off, so a broken table comes back as a
        // discarded value.
        auto j = nlohmann::json::parse(in, nullptr, false);
        if (j.is_discarded()) continue;  // the content check reports broken tables; labels just skip them
        CollectStrings(j, texts);
    }
    return texts;
}

ImVector<ImWchar> GlyphRangesFor(const std::vector<std::string>& texts) {
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(ImGui::GetIO().Fonts->GetGlyphRangesDefault());
    for (const auto& t : texts) builder.AddText(t.c_str(), t.c_str() + t.size());
    ImVector<ImWchar> ranges;
    builder.BuildRanges(&ranges);
    return ranges;
}

bool LoadLabelFont(const ImVector<ImWchar>& ranges, float pixelSize) {
    auto& io = ImGui::GetIO();
    // Checked first because ImGui treats a font file it cannot open as a programming error and
    // asserts.
    if (!std::filesystem::exists(kFontPath)) {
        engine::Log::Warning("desktop: {} is missing; Chinese labels will show as boxes", kFontPath);
        io.Fonts->AddFontDefault();
        return false;
    }
    ImFontConfig cfg;
    cfg.OversampleH = 1;  // a small atlas: the software renderer uploads it once, but it still costs memory
    cfg.OversampleV = 1;
    io.Fonts->AddFontFromFileTTF(kFontPath, pixelSize, &cfg, ranges.Data);
    return true;
}

}  // namespace desktop
