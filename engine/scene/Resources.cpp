/*
 * Turns resource paths into files under the root folder and reads them as text or parsed JSON.
 * Resolve picks the file, TryLoadText reads it, LoadText turns an absent result into a
 * ContentError, and LoadJson parses and caches on top of that.
 */
#include "engine/scene/Resources.h"

#include <fstream>
#include <sstream>

#include "engine/core/ContentError.h"

namespace engine {

std::optional<std::filesystem::path> Resources::Resolve(const std::string& path) const {
    // Resource paths stay inside the assets folder.
    std::filesystem::path rel(path);
    if (rel.is_absolute()) return std::nullopt;
    for (auto& part : rel)
        if (part == "..") return std::nullopt;
    // The path with .json added wins over the path as written, so "a" finds a.json even when a
    // file named a exists too.
    for (auto candidate : {root_ / (path + ".json"), root_ / rel}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::TryLoadText(const std::string& path) const {
    auto file = Resolve(path);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string Resources::DisplayName(const std::string& path) const {
    if (auto file = Resolve(path)) return file->string();
    return (root_ / (path + ".json")).string();
}

std::string Resources::LoadText(const std::string& path) const {
    auto text = TryLoadText(path);
    // A file that cannot be opened ends here like a missing one, since TryLoadText answers nothing
    // for both.
    if (!text) throw ContentError(DisplayName(path), "", "", "file not found");
    return *text;
}

std::shared_ptr<const nlohmann::json> Resources::LoadJson(const std::string& path) {
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    std::string text = LoadText(path);
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw ContentError(DisplayName(path), "", "", std::string("malformed JSON: ") + e.what());
    }
    auto shared = std::make_shared<const nlohmann::json>(std::move(j));
    // Stored only after parsing succeeds, so a failed load is tried again next time.
    cache_[path] = shared;
    return shared;
}

}  // namespace engine
