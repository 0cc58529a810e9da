/*
 * Runs a fixed list of content checks over the tables, the initial save, the scenes and the
 * assets, each returning one summary line or throwing at a fault. ContentChecks builds the list,
 * and the caller hands it to one of two runners: CheckContentAtStart drops the summaries and turns
 * faults of the non-blocking checks into warnings, while ValidateContent collects the summaries
 * and lets any fault out. The checks here share no state of their own; they read the config and
 * save singletons and the engine of the current game, so a game must be current before the list is
 * run.
 */
#include "config/ContentValidator.h"

#include "ads/AdsContentCheck.h"
#include "config/ConfigReader.h"
#include "config/GameConfigManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/ContentError.h"
#include "engine/core/Log.h"
#include "guide/GuideChecks.h"
#include "presentation/ArtCatalog.h"
#include "presentation/ClipTable.h"
#include "state/GameDataManager.h"
#include "state/InitSaveProductor.h"
#include "ui/UIConst.h"

namespace Ondo::Data {

namespace {

// Has no test of its own: it only counts rows and words the report. A new table has to be added by
// hand to the sum and to the written number 18.
std::string CheckConfig() {
    auto& c = GameConfigManager::instance();
    size_t nested = 0;
    // Nested rows are counted apart from table rows: an item with 3 levels and 2 points adds 5
    // here and 1 to the sum below.
    for (const auto& campus : c.m_mapSchedule) nested += campus.schedule.size();
    for (const auto& campus : c.m_mapTaskConfig) nested += campus.tasks.size();
    for (const auto& item : c.m_itemConfig) nested += item.datachangearray.size() + item.points.size();
    for (const auto& room : c.m_eventConfig) nested += room.events.size();
    const size_t rows =
        c.m_actionConfig.size() + c.m_meshConfig.size() + c.m_roomConfig.size() + c.m_itemConfig.size() +
        c.m_buildingConfig.size() + c.m_mapSchedule.size() + c.m_roleConfig.size() + c.m_mapConfig.size() +
        c.m_mapTaskConfig.size() + c.m_guideConfig.size() + c.m_tipsConfig.size() + c.m_eventConfig.size() +
        c.m_studentActivity.size() + c.m_cardConfig.size() + c.m_cardBoxConfig.size() +
        c.SevenDayLoginConfigs.size() + c.GoodSpecialConfig.size() + c.BadSpecialConfig.size();
    return "config tables: 18 tables, " + std::to_string(rows) + " rows (" + std::to_string(nested) +
           " activities, missions, item levels, item points and routine steps inside them); checked field "
           "types, "
           "duplicate keys, enumeration ids, ids named across tables, required lists, item levels, action "
           "names, "
           "hour windows, card targets and weights, boxes 1-4 with their odds and guarantees, special-event awards, mission targets";
}

// The initial save loads through the save manager (a fresh game on the validator's in-memory store),
// which checks it against the tables as it checks any save, and refuses what they lack.
std::string CheckInitialSave() {
    // GetData is the step that matters here; the loops after it only count what it returned.
    auto& data = GameDataManager::instance().GetData();
    size_t buildings = 0, rooms = 0, items = 0;
    for (const auto& map : data.maps)
        for (const auto& b : map.buildings) {
            ++buildings;
            rooms += b.rooms.size();
            for (const auto& r : b.rooms) items += r.items.size();
        }
    return "initial save: " + std::to_string(data.maps.size()) + " campuses, " + std::to_string(buildings) +
           " buildings, " + std::to_string(rooms) + " rooms, " + std::to_string(items) +
           " items; ids, staff, cards, levels and hours checked against the tables";
}

// Every campus scene's tree uses ids the tables know and lines up with its campus in the initial save,
// position by position (saves address scene objects by position).
std::string CheckCampusScenes() {
    auto& engine = Game::Current().Engine();
    auto& res = engine.GetResources();
    auto& config = GameConfigManager::instance();
    // The build list is a JSON array indexed by campus id. Index 0 is never taken as a campus,
    // since the tests below ask for an id above zero.
    auto build = res.LoadJson("scenes/build");
    const std::string buildFile = res.DisplayName("scenes/build");
    auto& save = GameDataManager::instance().GetData();
    size_t objects = 0;
    size_t campuses = 0;
    for (const auto& campus : config.m_mapConfig) {
        const int mapId = campus.id;
        // A campus that cannot be reached yet may wait for its scene and save record.
        const bool hasScene = mapId > 0 && mapId < static_cast<int>(build->size()) && (*build)[mapId].is_string();
        // Both conditions are needed to skip. An unreachable campus that already has a scene is
        // checked in full, while one needing 10 stars without a scene goes on to the error below.
        if (campus.needStar >= MapConfig::kUnreachableStars && !hasScene) continue;
        ++campuses;
        if (mapId <= 0 || mapId >= static_cast<int>(build->size()) || !(*build)[mapId].is_string())
            throw engine::ContentError(buildFile, std::to_string(mapId), "",
                                       "no campus scene for campus " + std::to_string(mapId));
        const std::string scene = (*build)[mapId].get<std::string>();
        const std::string file = res.DisplayName("scenes/" + scene);
        // A fresh productor for each campus keeps the layouts apart, so maps.back() below is the
        // campus just loaded. layout refers into it and is valid only within this pass of the
        // loop.
        InitSaveProductor productor;
        if (productor.LoadSceneData(scene) != InitSaveProductor::SceneResult::Appended)
            throw engine::ContentError(file, "", "Environment", "the campus tree is missing or incomplete");
        const auto& layout = productor.data.maps.back().buildings;
        // Campus records are found by id, not by position; if two shared an id, the later one
        // would be used. The pointer stays null when none matches.
        const MapData* saved = nullptr;
        for (const auto& m : save.maps)
            if (m.id == mapId) saved = &m;
        if (!saved)
            throw engine::ContentError(res.DisplayName(GameDataManager::kInitSaveFile), "", "maps",
                                       "no record for campus " + std::to_string(mapId));
        // Equal counts are required before the loop, because it uses one index for both lists and
        // would otherwise read past the end of the shorter one. Rooms and items get the same
        // treatment further down.
        if (saved->buildings.size() != layout.size())
            throw engine::ContentError(file, "", "Environment",
                                       "has " + std::to_string(layout.size()) + " buildings, the initial save " +
                                           std::to_string(saved->buildings.size()));
        for (size_t b = 0; b < layout.size(); ++b) {
            const auto& lb = layout[b];
            const auto& sb = saved->buildings[b];
            const std::string where = "building " + std::to_string(b);
            // The table lookup comes before the comparison with the save, so an id unknown to the
            // table is reported as such and not as a mismatch.
            if (!config.BuildingConfig.contains(lb.id))
                throw engine::ContentError(file, where, "id", "building id the building table lacks");
            // A different id and a different room count share this error, and both are reported
            // under the key "rooms".
            if (static_cast<int>(lb.id) != sb.id || lb.rooms.size() != sb.rooms.size())
                throw engine::ContentError(file, where, "rooms", "does not match the initial save's building");
            for (size_t r = 0; r < lb.rooms.size(); ++r) {
                const auto& lr = lb.rooms[r];
                const auto& sr = sb.rooms[r];
                const std::string rwhere = where + ", room " + std::to_string(r);
                if (!config.RoomConfig.contains(lr.id))
                    throw engine::ContentError(file, rwhere, "id", "room id the room table lacks");
                if (static_cast<int>(lr.id) != sr.id || lr.items.size() != sr.items.size())
                    throw engine::ContentError(file, rwhere, "items", "does not match the initial save's room");
                for (size_t i = 0; i < lr.items.size(); ++i) {
                    const std::string iwhere = rwhere + ", item " + std::to_string(i);
                    if (!config.ItemConfig.contains(lr.items[i].id))
                        throw engine::ContentError(file, iwhere, "id", "item id the item table lacks");
                    if (static_cast<int>(lr.items[i].id) != sr.items[i].id)
                        throw engine::ContentError(file, iwhere, "id", "does not match the initial save's item");
                    // Items, rooms and buildings each count once, after their tests pass: a
                    // building with 2 rooms of 3 items each adds 6 + 2 + 1 = 9.
                    ++objects;
                }
                ++objects;
            }
            ++objects;
        }
    }
    return "campus scenes: " + std::to_string(campuses) + " campuses, " + std::to_string(objects) +
           " buildings, rooms and items known to the tables and matching the initial save";
}

// Every item and role kind has its picture, and every picture the art table names has its file.
std::string CheckArt() {
    auto& res = Game::Current().Engine().GetResources();
    auto catalog = presentation::ArtCatalog::Load(res);
    std::vector<int> items, roles;
    for (const auto& row : GameConfigManager::instance().m_itemConfig) items.push_back(row.id);
    for (const auto& row : GameConfigManager::instance().m_roleConfig) roles.push_back(row.id);
    // Faults arrive as a list and are joined with "; " into a single error, so one run shows all
    // the pictures to mend.
    auto faults = catalog.Check(res, items, roles);
    if (!faults.empty()) {
        std::string all;
        for (const auto& f : faults) all += (all.empty() ? "" : "; ") + f;
        throw engine::ContentError(res.DisplayName(presentation::ArtCatalog::kFile), "", "", all);
    }
    return "art: " + std::to_string(items.size()) + " item kinds and " + std::to_string(roles.size()) +
           " role kinds drawn, " + std::to_string(catalog.Pictures().size()) + " pictures found";
}

// The clip table is complete and its files exist; every sound the action table names is one of its.
std::string CheckSounds() {
    auto& res = Game::Current().Engine().GetResources();
    // Asked before Load so that an absent table gets this plain message.
    if (!ClipTable::Exists())
        throw engine::ContentError(res.DisplayName(ClipTable::kPath), "", "", "the clip table is missing");
    const ClipTable table = ClipTable::Load();
    size_t named = 0;
    for (const auto& a : GameConfigManager::instance().m_actionConfig) {
        // An empty name means the action is silent; it is neither looked up nor counted.
        if (a.sound.empty()) continue;
        if (!Constant::FromName<AudioNames::SoundName>(a.sound))
            throw engine::ContentError(res.DisplayName("Config/actionConfig"), std::to_string(a.id), "sound",
                                       "no sound named \"" + a.sound + "\"");
        ++named;
    }
    return "sounds: " + std::to_string(table.music.size()) + " tunes, " + std::to_string(table.sounds.size()) +
           " sounds with their files; " + std::to_string(named) + " actions name known sounds";
}

// Every scene the build list names, the start-up scene first, is there and has the shape of a scene.
std::string CheckBuildList() {
    auto& engine = Game::Current().Engine();
    // Without this test an empty list would pass, since the loop below would have nothing to load.
    if (engine.SceneCountInBuild() == 0)
        throw engine::ContentError(engine.GetResources().DisplayName("scenes/build"), "", "",
                                   "the build list names no scene");
    // The loaded scenes are dropped; the check passes when no call throws.
    for (int i = 0; i < engine.SceneCountInBuild(); ++i) engine.LoadSceneFile(i);
    return "build list: " + std::to_string(engine.SceneCountInBuild()) + " scenes, the start-up scene first";
}

// The animation an action plays is one the animator has.
std::string CheckActionClips() {
    auto& engine = Game::Current().Engine();
    const auto table = engine::anim::AnimationTable::ForEngine(engine);
    const auto& config = GameConfigManager::instance();
    const std::string file = config.FileName(config.actionFile);
    for (size_t i = 0; i < config.m_actionConfig.size(); ++i) {
        const auto& row = config.m_actionConfig[i];
        // An action may leave aniName empty, and then no clip is looked for.
        if (!row.aniName.empty() && !table->Find(row.aniName))
            throw engine::ContentError(file, RowLabel(i, "id", row.id), "aniName",
                                       "\"" + row.aniName + "\" is not a clip of the animation table");
    }
    return "actions: " + std::to_string(config.m_actionConfig.size()) + " actions, their animations among " +
           std::to_string(table->Size()) + " clips";
}

// Every screen the game can open has its template under ui/ (a missing popup would never open).
std::string CheckScreenTemplates() {
    auto& engine = Game::Current().Engine();
    auto& res = engine.GetResources();
    std::string missing;
    size_t found = 0;
    for (const auto& t : UIConst::ScreenTemplates()) {
        // An empty controller name skips the registry test, so that template is always looked for.
        // A template whose named controller is not registered is passed over and counts neither as
        // found nor as missing. The first character is read directly, so controller must not be a
        // null pointer.
        if (*t.controller && !engine.Registry().Has(t.controller)) continue;
        if (res.Exists(std::string("ui/") + t.name)) {
            ++found;
            continue;
        }
        // Names are gathered over the whole list before throwing, so a single error lists each
        // missing template.
        missing += (missing.empty() ? "" : ", ") + std::string(t.name);
    }
    if (!missing.empty())
        throw engine::ContentError(res.DisplayName("ui"), "", "", "screen templates missing: " + missing);
    return "screens: " + std::to_string(found) + " templates of the HUD, popups, rows and faces";
}

}  // namespace

// Order matters to both runners, because an error that gets out leaves the later checks unrun. Art
// and screens are marked as not blocking the start, so a missing picture or popup template costs a
// warning there.
std::vector<ContentCheck> ContentChecks() {
    return {
        {"config tables", CheckConfig},
        {"initial save", CheckInitialSave},
        {"build list", CheckBuildList},
        {"campus scenes", CheckCampusScenes},
        {"art", CheckArt, /*blocksStart=*/false},
        {"screens", CheckScreenTemplates, /*blocksStart=*/false},
        {"adverts", Ads::CheckAdsContent},
        {"guides", Guide::CheckGuides},
        {"sounds", CheckSounds},
        {"actions", CheckActionClips},
    };
}

// An error from a blocking check goes straight to the caller and ends the run. For the others only
// engine::ContentError is caught; any other exception still gets out.
void CheckContentAtStart(const std::vector<ContentCheck>& checks) {
    for (const auto& check : checks) {
        if (check.blocksStart) {
            check.run();
            continue;
        }
        try {
            check.run();
        } catch (const engine::ContentError& e) {
            engine::Log::Warning("{}: {}", check.name, e.what());
        }
    }
}

// Ignores blocksStart, so missing art is an error here too. On success there is one line per check
// in list order, ten for the list above; on a fault the lines gathered so far are lost with the
// exception.
std::vector<std::string> ValidateContent(const std::vector<ContentCheck>& checks) {
    std::vector<std::string> lines;
    lines.reserve(checks.size());
    for (const auto& check : checks) lines.push_back(check.run());
    return lines;
}

}  // namespace Ondo::Data
