/*
 * Reads the clip table from JSON into plain rows and refuses it as a whole at the first fault
 * found. Load checks the top-level object, then runs the same list reader for tunes and for
 * sounds, each against its own set of enum names. Rows keep the order of the file, and a
 * ContentError leaves the caller with no table at all.
 */
#include "presentation/ClipTable.h"

#include <set>

#include "engine/core/ContentError.h"
#include "foundation/Game.h"

namespace {

using engine::ContentError;

template <class E>
std::vector<ClipRow> ReadList(const nlohmann::json& doc, const char* key, bool distances, const std::string& file) {
    auto& res = Game::Current().Engine().GetResources();
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_array()) throw ContentError(file, "", key, "expected a list of clips");
    std::vector<ClipRow> rows;
    std::set<std::string> seen;
    for (size_t i = 0; i < it->size(); ++i) {
        const auto& r = (*it)[i];
        const std::string where = std::to_string(i);
        if (!r.is_object()) throw ContentError(file, where, "", "a clip is an object");
        auto text = [&](const char* k) {
            auto f = r.find(k);
            if (f == r.end() || !f->is_string() || f->get<std::string>().empty())
                throw ContentError(file, where, k, "expected a name");
            return f->get<std::string>();
        };
        // An absent optional value reads as 0, while a present one must still be a number of at
        // least 0.
        auto number = [&](const char* k, bool required) {
            auto f = r.find(k);
            if (f == r.end()) {
                if (required) throw ContentError(file, where, k, "missing");
                return 0.f;
            }
            if (!f->is_number() || f->get<float>() < 0) throw ContentError(file, where, k, "expected a number >= 0");
            return f->get<float>();
        };
        ClipRow row;
        row.name = text("name");
        if (!Constant::FromName<E>(row.name)) throw ContentError(file, where, "name", "unknown name \"" + row.name + "\"");
        if (!seen.insert(row.name).second) throw ContentError(file, where, "name", "\"" + row.name + "\" twice");
        row.file = text("file");
        if (!res.Resolve(row.file)) throw ContentError(file, where, "file", "no file \"" + row.file + "\"");
        row.length = number("length", true);
        // number() lets 0 through, so the length needs its own check.
        if (row.length <= 0) throw ContentError(file, where, "length", "expected a length above 0");
        // Rows of music keep 0 for both distances; keys of that name in such a row are not read.
        if (distances) {
            row.maxDistance = number("maxDistance", true);
            row.onlyOneDistance = number("onlyOneDistance", false);
        }
        rows.push_back(std::move(row));
    }
    // Known names and no repeats are already ensured, so finding each enum entry in the set means
    // exactly one row per name.
    for (const auto& e : Constant::EnumTraits<E>::entries)
        if (!seen.count(std::string(e.name)))
            throw ContentError(file, "", key, "no clip for \"" + std::string(e.name) + "\"");
    return rows;
}

}  // namespace

bool ClipTable::Exists() {
    return Game::Current().Engine().GetResources().Exists(kPath);
}

ClipTable ClipTable::Load() {
    auto& res = Game::Current().Engine().GetResources();
    auto doc = res.LoadJson(kPath);
    const std::string file = res.DisplayName(kPath);
    if (!doc->is_object()) throw ContentError(file, "", "", "expected an object with \"music\" and \"sounds\"");
    ClipTable t;
    t.music = ReadList<AudioNames::MusicName>(*doc, "music", false, file);
    t.sounds = ReadList<AudioNames::SoundName>(*doc, "sounds", true, file);
    return t;
}
