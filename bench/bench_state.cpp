// Start-up and save costs: loading every config table from the real assets, and writing the save of
// a fully built campus (serialising it, and the store write with its backup in one transaction).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "config/GameConfigManager.h"
#include "engine/core/Log.h"
#include "foundation/Game.h"
#include "state/GameDataManager.h"
#include "state/SaveData.h"

namespace {

namespace fs = std::filesystem;
using namespace Ondo::Data;

// A scratch folder for the copied assets and the save database, removed at exit.
struct Scratch {
    fs::path dir = fs::temp_directory_path() / ("campus-bench-state-" + std::to_string(::getpid()));
    Scratch() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Scratch& ScratchDir() {
    static Scratch s;
    return s;
}

// Every campus of the map table with every building kind (three dormitories), every room of it built,
// each item kind of a room four times at its maximum level, three staff per building and 300 students
// on each campus.
SaveData FullCampus(const GameConfigManager& config) {
    SaveData save;
    save.diamond = 100;
    save.money = 123456.75f;
    for (const auto& [mapId, mapRow] : config.MapConfig) {
        MapData map;
        map.id = static_cast<int>(mapId);
        map.money = 0;
        map.isUnLocked = 1;
        map.graduationNum = 12;
        map.doubleIncomeTime = 0;
        for (const auto& [bId, building] : config.BuildingConfig) {
            const int copies = bId == Constant::BuildingID::Dormitory ? 3 : 1;
            for (int c = 0; c < copies; ++c) {
                BuildingData b;
                b.id = static_cast<int>(bId);
                b.isBuilt = 1;
                b.workers = {7, 9, 4};
                for (int roomId : building.roomIds) {
                    RoomData r;
                    r.id = roomId;
                    r.isBuilt = 1;
                    if (const auto* room = config.RoomConfig.Get(static_cast<Constant::RoomID>(roomId)))
                        for (int itemId : room->itemIDs) {
                            const auto* item = config.ItemConfig.Get(static_cast<Constant::ItemID>(itemId));
                            const int maxLv = item && !item->datachangearray.empty()
                                                  ? item->datachangearray.back().level
                                                  : 1;
                            for (int k = 0; k < 4; ++k) r.items.push_back(ItemData{itemId, maxLv});
                        }
                    b.rooms.push_back(std::move(r));
                }
                map.buildings.push_back(std::move(b));
            }
        }
        for (int t = 0; t < 3; ++t) map.tasks.push_back(TaskData{100 + t, t});
        for (uint32_t s = 0; s < 300; ++s)
            map.students.push_back(
                StudentData{0x02100000u + s, {140.5f, 120.25f, 99.75f, 180, 12.5f}, int(s % 2)});
        save.maps.push_back(std::move(map));
    }
    // Twenty cards of the card table: a save naming a card the table lacks is refused at load.
    int cards = 0;
    for (const auto& [cardId, cardRow] : config.CardConfigDic) {
        if (cards == 20) break;
        save.CardSaveDic[cardId] = CardData{++cards * 3, 2};
    }
    for (int box = 1; box <= 4; ++box) save.CardBoxSaveDic[box] = CardBoxData{1, 30 * box, 0};
    save.offLineTime = "-8586237700854775808";
    return save;
}

// Assets copied from the source tree with the full campus as the initial save.
struct FullCampusWorld {
    std::unique_ptr<Game> game;
    size_t documentBytes = 0;

    FullCampusWorld() {
        const fs::path assets = ScratchDir().dir / "assets";
        fs::copy(CAMPUS_SOURCE_ASSETS, assets,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        std::string text;
        {
            Game tables(GameOptions{assets});
            text = SaveDataToText(FullCampus(GameConfigManager::instance()));
        }
        std::ofstream(assets / "Config" / "initSaveConfig.json", std::ios::binary) << text;
        documentBytes = text.size();
        GameOptions options{assets};
        options.databasePath = (ScratchDir().dir / "save.db").string();
        game = std::make_unique<Game>(options);
        GameDataManager::instance();
    }
};

FullCampusWorld& World() {
    static FullCampusWorld world;
    return world;
}

void BM_LoadAllTables(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    Game game;
    for (auto _ : state) {
        // Read, parse, index and check every table, as at start-up.
        game.Engine().GetResources().ClearCache();
        GameConfigManager::DestroyInstance();
        benchmark::DoNotOptimize(GameConfigManager::instance().ItemConfig.size());
    }
}
BENCHMARK(BM_LoadAllTables)->Unit(benchmark::kMillisecond);

void BM_SerializeFullCampus(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    auto& world = World();
    const SaveData& data = GameDataManager::instance().GetData();
    for (auto _ : state) benchmark::DoNotOptimize(SaveDataToText(data));
    state.counters["bytes"] = static_cast<double>(world.documentBytes);
}
BENCHMARK(BM_SerializeFullCampus)->Unit(benchmark::kMillisecond);

void BM_SaveFullCampus(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    auto& world = World();
    auto& data = GameDataManager::instance();
    for (auto _ : state) {
        // A changed balance, so every write also replaces the backup.
        data.GetData().money += 1;
        benchmark::DoNotOptimize(data.SaveGame());
    }
    state.counters["bytes"] = static_cast<double>(world.documentBytes);
}
BENCHMARK(BM_SaveFullCampus)->Unit(benchmark::kMillisecond);

void BM_ParseFullCampus(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    World();
    const std::string text = SaveDataToText(GameDataManager::instance().GetData());
    for (auto _ : state) benchmark::DoNotOptimize(ParseSaveData(text));
}
BENCHMARK(BM_ParseFullCampus)->Unit(benchmark::kMillisecond);

}  // namespace
