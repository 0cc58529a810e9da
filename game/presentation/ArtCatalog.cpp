/*
 * Turns the art table into lookups from numeric ids to picture names and colours. Load() checks
 * the JSON section by section and throws on the first malformed entry, so a returned catalogue has
 * passed those checks. The getters then answer by reference, falling back to shared defaults for
 * unknown ids. Check() compares the loaded table with the ids the caller gives and with the files
 * on disk, gathering faults instead of throwing.
 */
#include "presentation/ArtCatalog.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/ContentError.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

namespace presentation {

namespace {

// JSON object keys are text, so ids are parsed here. "12" uses both characters and gives 12; "12a"
// parses as 12 but stops after two of three characters and is refused. An empty key makes stoi
// throw, which ends in the same ContentError.
int IdKey(const std::string& key, const std::string& file, const char* section) {
    try {
        size_t used = 0;
        int id = std::stoi(key, &used);
        if (used == key.size()) return id;
    } catch (const std::exception&) {
    }
    throw engine::ContentError(file, key, section, "the key must be a whole number (a table id)");
}

std::string Text(const nlohmann::json& row, const char* key, const std::string& file, const std::string& where) {
    auto it = row.find(key);
    // An absent field is allowed and reads as empty text, but an explicit null is not a string and
    // is refused.
    if (it == row.end()) return {};
    if (!it->is_string()) throw engine::ContentError(file, where, key, "must be text");
    return it->get<std::string>();
}

}  // namespace

ArtCatalog ArtCatalog::Load(engine::Resources& res) {
    const std::string file = res.DisplayName(kFile);
    auto doc = res.LoadJson(kFile);
    if (!doc->is_object()) throw engine::ContentError(file, "", "", "must be an object");
    ArtCatalog c;
    auto section = [&](const char* name) -> const nlohmann::json& {
        // Static because the lambda returns a reference: a missing section must still refer to
        // something that outlives the call.
        static const nlohmann::json empty = nlohmann::json::object();
        auto it = doc->find(name);
        if (it == doc->end()) return empty;
        // Lists pass as well because "pictures" is one.
        if (!it->is_object() && !it->is_array())
            throw engine::ContentError(file, "", name, "must be an object");
        return *it;
    };
    for (const auto& [key, value] : section("items").items()) {
        if (!value.is_string() || value.get<std::string>().empty())
            throw engine::ContentError(file, key, "items", "must name a picture");
        // Assignment lets a later key win when two keys parse to the same id: "07" and "7" both
        // give 7, and "7" sorts later, so its picture stays.
        c.items_[IdKey(key, file, "items")] = value.get<std::string>();
    }
    for (const auto& [key, value] : section("roles").items()) {
        if (!value.is_object()) throw engine::ContentError(file, key, "roles", "must be an object");
        Outfit o;
        o.top = Text(value, "top", file, key);
        o.bottom = Text(value, "bottom", file, key);
        o.hat = Text(value, "hat", file, key);
        o.apron = value.value("apron", false);
        o.uniform = value.value("uniform", false);
        c.roles_[IdKey(key, file, "roles")] = std::move(o);
    }
    for (const auto& [key, value] : section("uniforms").items()) {
        if (!value.is_string()) throw engine::ContentError(file, key, "uniforms", "must be a colour");
        c.uniforms_[IdKey(key, file, "uniforms")] = value.get<std::string>();
    }
    const auto& pictures = section("pictures");
    // A missing section arrives here as the empty object, which is accepted and loops zero times;
    // a filled object is refused.
    if (!pictures.is_array() && !pictures.empty())
        throw engine::ContentError(file, "", "pictures", "must be a list of picture names");
    for (const auto& p : pictures) {
        if (!p.is_string()) throw engine::ContentError(file, "", "pictures", "must be a list of picture names");
        c.extra_.push_back(p.get<std::string>());
    }
    return c;
}

const std::string& ArtCatalog::ItemPicture(int itemId) const {
    // Static so that the returned reference stays valid after the call. Load() refuses empty item
    // pictures, so "" can only mean that the id is unknown.
    static const std::string none;
    auto it = items_.find(itemId);
    return it == items_.end() ? none : it->second;
}

const Outfit& ArtCatalog::RoleOutfit(int roleId) const {
    // Grey top, darker bottom, no hat or apron; the uniform flag is off, so the top keeps this
    // grey.
    static const Outfit plain{"#8a8f99", "#4a4f5a", "", false, false};
    auto it = roles_.find(roleId);
    return it == roles_.end() ? plain : it->second;
}

const std::string& ArtCatalog::Uniform(int mapId) const {
    static const std::string none;
    auto it = uniforms_.find(mapId);
    return it == uniforms_.end() ? none : it->second;
}

std::set<std::string> ArtCatalog::Pictures() const {
    // The set merges a picture shared by several items, or named both by an item and in the list,
    // into one entry.
    std::set<std::string> all(extra_.begin(), extra_.end());
    for (const auto& [id, p] : items_) all.insert(p);
    return all;
}

std::vector<std::string> ArtCatalog::Check(engine::Resources& res, const std::vector<int>& itemIds,
                                           const std::vector<int>& roleIds) const {
    std::vector<std::string> faults;
    for (int id : itemIds)
        if (!HasItem(id)) faults.push_back("item " + std::to_string(id) + " has no picture");
    for (int id : roleIds)
        if (!HasRole(id)) faults.push_back("role " + std::to_string(id) + " has no outfit");
    // Going through the set reports a missing file once even when several items use it.
    for (const auto& p : Pictures())
        if (!res.Exists(PathOf(p))) faults.push_back("picture \"" + p + "\" is missing (" + PathOf(p) + ")");
    return faults;
}

bool ReportMissingPicture(const std::string& picture, const std::string& why) {
    static std::mutex m;
    static std::set<std::string> told;
    std::lock_guard lock(m);
    // The picture name alone is the key, so a second failure of the same picture is not logged
    // even if its reason differs. The lock covers both the test and the insert, so two threads
    // cannot both be first.
    if (!told.insert(picture).second) return false;
    engine::Log::Warning("图片缺失: {} ({})", picture, why);
    return true;
}

}  // namespace presentation
