#pragma once
// Which picture stands for what: item kinds and role kinds map to our SVG pictures under "art/",
// by the table "art/catalog" (items by ItemID, roles by RoleID with their outfit colours, the campus
// uniforms, and the pictures the screens use). The front end rasterises them; a picture that is
// missing or unreadable is drawn as a stand-in and logged once (`Missing`), and `campus --validate`
// names every one that is missing.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Resources;
}

namespace presentation {

// Colours as "#rrggbb".
struct Outfit {
    std::string top, bottom, hat;  // hat: "" none, else a hat colour
    bool apron = false;
    bool uniform = false;  // the top takes the campus uniform colour
};

class ArtCatalog {
public:
    static constexpr const char* kFile = "art/catalog";

    // Reads the table; throws engine::ContentError on a malformed one.
    static ArtCatalog Load(engine::Resources& res);

    // The picture of an item kind ("items/bed"), "" when the table has none.
    const std::string& ItemPicture(int itemId) const;
    // The outfit of a role kind; a plain one when the table has none.
    const Outfit& RoleOutfit(int roleId) const;
    // The uniform colour of a campus ("" when none).
    const std::string& Uniform(int mapId) const;
    bool HasItem(int itemId) const { return items_.count(itemId) > 0; }
    bool HasRole(int roleId) const { return roles_.count(roleId) > 0; }

    // Every picture the table names (items, figures, scenery and the screens' icons), once each.
    std::set<std::string> Pictures() const;
    // The resource path of a picture ("art/items/bed.svg").
    static std::string PathOf(const std::string& picture) { return "art/" + picture + ".svg"; }

    // The faults of the table against the content: item and role kinds of the tables without a
    // picture, pictures without a file. Empty when all is well.
    std::vector<std::string> Check(engine::Resources& res, const std::vector<int>& itemIds,
                                   const std::vector<int>& roleIds) const;

private:
    std::map<int, std::string> items_;
    std::map<int, Outfit> roles_;
    std::map<int, std::string> uniforms_;
    std::vector<std::string> extra_;  // figures, scenery and icons
};

// Logs a picture that could not be drawn, once per picture for the life of the process; true the
// first time (the caller draws the stand-in either way).
bool ReportMissingPicture(const std::string& picture, const std::string& why);

}  // namespace presentation
