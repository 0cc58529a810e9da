/*
 * Reads a JSON file of per-scene choices and writes them into campus records. Load checks the keys
 * of the document and of each campus entry, then keeps the entries as raw JSON by scene name.
 * Apply later looks up one scene, checks its values and changes the map in place; campus keys left
 * out keep the map's present values. The helpers turn bad input into a ContentError that carries
 * the file, the row and the key.
 */
#include "DesignerChoices.h"

#include <cstdint>
#include <fstream>
#include <sstream>

#include "engine/core/ContentError.h"
#include "foundation/Constant.h"

using engine::ContentError;
using nlohmann::json;

namespace {

// An enumeration value given by name ("Dormitory") or by number.
template <class E>
E ReadEnum(const json& v, const std::string& file, const std::string& row, const std::string& key) {
    // Text is looked up as a name only, so "3" in quotes is no id here; ReadEnumKey is the one
    // that accepts digits in text.
    if (v.is_string()) {
        if (auto e = Constant::FromName<E>(v.get<std::string>())) return *e;
        throw ContentError(file, row, key, "unknown name \"" + v.get<std::string>() + "\"");
    }
    if (v.is_number_integer()) {
        if (auto e = Constant::FromInt<E>(v.get<int>())) return *e;
        throw ContentError(file, row, key, "unknown id " + std::to_string(v.get<int>()));
    }
    throw ContentError(file, row, key, "expected a name or an id");
}

// For enumerations used as JSON object keys, which are always text, so an id arrives there as
// digits. Names are tried first.
template <class E>
E ReadEnumKey(const std::string& text, const std::string& file, const std::string& row,
              const std::string& key) {
    if (auto e = Constant::FromName<E>(text)) return *e;
    // std::stoi throws on text that is no number or does not fit an int; swallowing that leads
    // both cases to the ContentError below.
    try {
        size_t used = 0;
        int id = std::stoi(text, &used);
        // std::stoi stops at the first character it cannot use: "12ab" gives 12 with used at 2,
        // but the text has 4 characters, so it is refused.
        if (used == text.size())
            if (auto e = Constant::FromInt<E>(id)) return *e;
    } catch (const std::exception&) {
    }
    throw ContentError(file, row, key, "unknown name \"" + text + "\"");
}

// The type is tested first because get on text or a list throws the JSON library's own exception.
// Reading 64 bits before the range check catches numbers such as 3000000000, which do not fit an
// int. 2.0 is refused too, being stored as a floating-point number.
int ReadInt(const json& v, const std::string& file, const std::string& row, const std::string& key, int min) {
    if (!v.is_number_integer() || v.get<int64_t>() < min || v.get<int64_t>() > INT32_MAX)
        throw ContentError(file, row, key, "expected a whole number of at least " + std::to_string(min));
    return v.get<int>();
}

// Typos in a key would silently drop a choice.
void CheckKeys(const json& obj, std::initializer_list<const char*> known, const std::string& file,
               const std::string& row) {
    if (!obj.is_object()) throw ContentError(file, row, "", "expected an object");
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) throw ContentError(file, row, it.key(), "unknown key");
    }
}

}  // namespace

DesignerChoices DesignerChoices::Load(const std::filesystem::path& path) {
    DesignerChoices c;
    c.file_ = path.string();
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(c.file_, "", "", "file not found");
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, a syntax error gives a discarded value instead of a parse_error, so it
    // can be reported with the file name.
    json doc = json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) throw ContentError(c.file_, "", "", "not JSON text");
    CheckKeys(doc, {"diamond", "guideStepId", "campuses"}, c.file_, "");
    if (doc.contains("diamond")) c.diamond = ReadInt(doc["diamond"], c.file_, "", "diamond", 0);
    if (doc.contains("guideStepId")) c.guideStepId = ReadInt(doc["guideStepId"], c.file_, "", "guideStepId", -1);
    if (doc.contains("campuses")) {
        const json& campuses = doc["campuses"];
        if (!campuses.is_object())
            throw ContentError(c.file_, "", "campuses", "expected an object keyed by scene");
        for (auto it = campuses.begin(); it != campuses.end(); ++it) {
            // Each entry's keys are checked here, so a typo fails even if that scene is never
            // applied; the values wait for Apply.
            CheckKeys(*it, {"id", "money", "unlocked", "missionSlots", "built"}, c.file_, it.key());
            c.campuses_[it.key()] = *it;
        }
    }
    return c;
}

// Works directly on the map, so a throw halfway leaves the earlier choices in it and the caller
// must discard the record. A scene without an entry changes nothing.
void DesignerChoices::Apply(const std::string& sceneName, MapStruct& map) const {
    auto found = campuses_.find(sceneName);
    if (found == campuses_.end()) return;
    const json& campus = found->second;
    const std::string& file = file_;
    const std::string& row = sceneName;

    if (campus.contains("id")) map.id = ReadEnum<Constant::MapID>(campus["id"], file, row, "id");
    if (campus.contains("money")) {
        if (!campus["money"].is_number() || campus["money"].get<double>() < 0)
            throw ContentError(file, row, "money", "expected a number of at least 0");
        map.money = campus["money"].get<float>();
    }
    if (campus.contains("unlocked")) {
        if (!campus["unlocked"].is_boolean())
            throw ContentError(file, row, "unlocked", "expected true or false");
        map.isUnLocked = campus["unlocked"].get<bool>();
    }
    // The slots already in the map are dropped for this many default ones; 0 leaves the list
    // empty.
    if (campus.contains("missionSlots"))
        map.tasks.assign(ReadInt(campus["missionSlots"], file, row, "missionSlots", 0), TaskStruct{});

    if (!campus.contains("built")) return;
    const json& built = campus["built"];
    if (!built.is_array()) throw ContentError(file, row, "built", "expected a list");
    for (size_t n = 0; n < built.size(); ++n) {
        const json& entry = built[n];
        const std::string here = row + ".built[" + std::to_string(n) + "]";
        CheckKeys(entry, {"building", "index", "rooms", "levels", "workers"}, file, here);
        if (!entry.contains("building")) throw ContentError(file, here, "building", "missing");
        const auto bid = ReadEnum<Constant::BuildingID>(entry["building"], file, here, "building");
        const int bidx = entry.contains("index") ? ReadInt(entry["index"], file, here, "index", 0) : 0;

        // The building of that id and index: the bidx-th of its kind in scene order.
        BuildingStruct* building = nullptr;
        // k counts only buildings of the wanted id, because && skips k++ for the others. With
        // buildings A, B, A and index 1, the first A compares 0 and raises k to 1, B is passed
        // over, and the second A compares 1 and is chosen.
        int k = 0;
        for (auto& b : map.buildings)
            if (b.id == bid && k++ == bidx) {
                building = &b;
                break;
            }
        if (!building)
            throw ContentError(
                file, here, "building",
                "the scene has no " + Constant::NameOrNumber(bid) + " with index " + std::to_string(bidx));
        building->isBuilt = true;

        // Points into building->rooms, which must not be resized while this list is in use.
        // Without a "rooms" key it stays empty, and then any entry in "levels" fails for want of a
        // matching item.
        std::vector<RoomStruct*> rooms;
        if (entry.contains("rooms")) {
            const json& r = entry["rooms"];
            if (r == "all") {
                for (auto& room : building->rooms) rooms.push_back(&room);
            } else if (r.is_array()) {
                for (const json& pos : r) {
                    int p = ReadInt(pos, file, here, "rooms", 0);
                    if (p >= static_cast<int>(building->rooms.size()))
                        throw ContentError(file, here, "rooms",
                                           "room " + std::to_string(p) + " is past the building's " +
                                               std::to_string(building->rooms.size()) + " rooms");
                    rooms.push_back(&building->rooms[p]);
                }
            } else {
                throw ContentError(file, here, "rooms", "expected \"all\" or a list of room positions");
            }
        }
        for (auto* room : rooms) room->isBuilt = true;

        if (entry.contains("levels")) {
            const json& levels = entry["levels"];
            if (!levels.is_object())
                throw ContentError(file, here, "levels", "expected an object keyed by item");
            for (auto it = levels.begin(); it != levels.end(); ++it) {
                const auto iid = ReadEnumKey<Constant::ItemID>(it.key(), file, here, "levels." + it.key());
                const int lv = ReadInt(*it, file, here, "levels." + it.key(), 0);
                // One entry sets the level of every item with that id in the listed rooms. Items
                // in other rooms do not count as hits, even if the id exists there.
                int hits = 0;
                for (auto* room : rooms)
                    for (auto& item : room->items)
                        if (item.id == iid) item.lv = lv, ++hits;
                if (hits == 0)
                    throw ContentError(file, here, "levels." + it.key(),
                                       "no such item in the rooms built here");
            }
        }

        if (entry.contains("workers")) {
            const json& w = entry["workers"];
            if (!w.is_array()) throw ContentError(file, here, "workers", "expected a list of roles");
            // The given list replaces the workers: an empty one leaves none, while leaving the key
            // out keeps those already in the map.
            building->workers.clear();
            for (const json& role : w)
                building->workers.push_back(ReadEnum<Constant::RoleID>(role, file, here, "workers"));
        }
    }
}
