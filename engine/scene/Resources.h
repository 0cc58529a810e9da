#pragma once
// Text resources by path under the assets folder ("Config/RoomConfig" finds "Config/RoomConfig.json").
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class Resources {
public:
    explicit Resources(std::filesystem::path root) : root_(std::move(root)) {}
    const std::filesystem::path& Root() const { return root_; }
    // The file a resource path names, or nothing when no such file exists.
    std::optional<std::filesystem::path> Resolve(const std::string& path) const;
    bool Exists(const std::string& path) const { return Resolve(path).has_value(); }
    std::optional<std::string> TryLoadText(const std::string& path) const;
    // Throws ContentError naming the file when it is missing.
    std::string LoadText(const std::string& path) const;
    // Parsed once and cached; throws ContentError naming the file (and where) when missing or malformed.
    std::shared_ptr<const nlohmann::json> LoadJson(const std::string& path);
    // Name to show in messages for a resource path.
    std::string DisplayName(const std::string& path) const;
    // A value built once from this folder's documents (a table made from a file), shared by every
    // user of these resources; one key names one type.
    template <class T, class Make>
    std::shared_ptr<const T> Keep(const std::string& key, Make&& make) {
        auto& slot = kept_[key];
        if (!slot) slot = std::shared_ptr<const T>(make());
        return std::static_pointer_cast<const T>(slot);
    }
    void ClearCache() {
        cache_.clear();
        kept_.clear();
    }

private:
    std::filesystem::path root_;
    std::map<std::string, std::shared_ptr<const nlohmann::json>> cache_;
    std::map<std::string, std::shared_ptr<const void>> kept_;
};

}  // namespace engine
