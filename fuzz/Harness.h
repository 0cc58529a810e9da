#pragma once
// What each fuzz target does with one input. The regression tests replay, through the same functions,
// the inputs on which a fuzzer once found a fault (tests/regression/fuzz/<target>/).
//
// A finding is a crash, a sanitizer report, an exception other than the refusal of broken content, or
// one of the checks below failing (std::abort).
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "config/GameConfigManager.h"
#include "engine/core/ContentError.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "foundation/Game.h"
#include "state/GameDataManager.h"
#include "state/SaveData.h"

namespace fuzz {

using Ondo::Data::GameDataManager;

inline void Check(bool ok, const char* what) {
    if (ok) return;
    fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

// A game on the shipped content and an in-memory store, its clock fixed, its save manager loaded.
inline std::unique_ptr<Game> MakeSaveGame() {
    auto game = std::make_unique<Game>(GameOptions{.assetsRoot = CAMPUS_SOURCE_ASSETS});
    using namespace std::chrono;
    game->Engine().GetClock().SetNow(sys_days{year{2026} / 1 / 2});
    GameDataManager::instance();
    return game;
}

// A stored save document (the backup slot empty) through loading — parse, shape and table checks,
// reconciliation, level totals, migrations — and the next save. What is written must read back as a
// save, and from the first reload on, loading and saving must change nothing (a new game is only
// reconciled at its first reload).
inline void RunSave(Game& game, std::string_view input) {
    auto& store = game.Engine().GetStore();
    auto& data = GameDataManager::instance();
    auto reload = [&] {
        Check(data.GetMoney() >= 0, "a loaded balance is negative");
        Check(data.SaveGame(), "a loaded game could not be saved");
        const auto saved = store.Load(GameDataManager::kSaveKey);
        Check(saved && Ondo::Data::ParseSaveData(*saved), "a written save does not read back");
        store.Delete(GameDataManager::kBackupKey);
        data.Init();
    };
    Check(store.SaveAll({{GameDataManager::kSaveKey, std::string(input)}}), "the store refused the input");
    store.Delete(GameDataManager::kBackupKey);
    data.Init();
    reload();
    const Ondo::Data::SaveData first = data.GetData();
    reload();
    Check(data.GetData() == first, "a written save loads as a different game");
    // Whatever was kept aside goes, so that the keys of the next input are the same.
    const std::string stamp = "20260102T000000Z";
    for (const std::string& key :
         {std::string(GameDataManager::kCorruptKeyPrefix) + stamp,
          std::string(GameDataManager::kCorruptKeyPrefix) + stamp + ".backup",
          std::string(GameDataManager::kRepairedKeyPrefix) + stamp})
        store.Delete(key);
}

inline constexpr std::array<const char*, 19> kTables = {
    "actionConfig",  "meshConfig",   "roomConfig",        "itemConfig",       "buildingConfig",
    "schedule",      "roleConfig",   "mapConfig",         "taskConfig",       "guideConfig",
    "tipsConfig",    "eventConfig",  "studentActivities", "cardConfig",       "cardBoxConfig",
    "sevenLoginConfig", "goodSpecialConfig", "badSpecialConfig", "initSaveConfig"};

// A copy of the shipped assets in `dir`, for RunTable.
inline std::filesystem::path CopyAssets(const std::filesystem::path& dir) {
    const auto root = dir / "assets";
    std::filesystem::create_directories(dir);
    std::filesystem::copy(CAMPUS_SOURCE_ASSETS, root, std::filesystem::copy_options::recursive);
    return root;
}

// The first byte picks a table (or the initial save); the rest of the input replaces it. Loading the
// tables and the initial save either succeeds or refuses the content with a ContentError.
inline void RunTable(const std::filesystem::path& root, std::string_view input) {
    if (input.empty()) return;
    const std::string name = kTables[static_cast<unsigned char>(input[0]) % kTables.size()];
    const auto file = root / "Config" / (name + ".json");
    const auto original = std::filesystem::path(CAMPUS_SOURCE_ASSETS) / "Config" / (name + ".json");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << input.substr(1);
    try {
        Game game{GameOptions{.assetsRoot = root}};
        Ondo::Data::GameConfigManager::instance();
        GameDataManager::instance();
    } catch (const engine::ContentError&) {
        // Refused with file, row and key: what broken content should get.
    }
    std::filesystem::copy_file(original, file, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace fuzz
