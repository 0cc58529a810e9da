/*
 * Holds the save tree in memory: loads and repairs it, writes it back, and gives access to its
 * campuses, buildings, rooms, items, students and balances. Init reads the initial save, takes the
 * stored document or starts anew, then computes totals, moves old fields and indexes the current
 * campus. The indexes are raw pointers into _data, so they hold only until _data is replaced or
 * one of the vectors they point into changes size. Setters change memory alone; SaveGame writes
 * the whole tree, with the previous document as backup and any text waiting in pendingAside_.
 */
#include "state/GameDataManager.h"

#include <fmt/chrono.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <utility>

#include "config/GameConfigManager.h"
#include "engine/core/ContentError.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "foundation/EventManager.h"
#include "foundation/Global.h"
#include "roles/WorkManager.h"
#include "state/SaveChecks.h"

namespace Ondo::Data {

using engine::Log;

namespace {

engine::KeyValueStore& KvStore() {
    return Game::Current().Engine().GetStore();
}

// Gives null for an index out of range, negative ones included. The pointer is into the list and
// ends with its next reallocation.
template <class T>
T* At(std::vector<T>& list, int idx) {
    return idx >= 0 && idx < static_cast<int>(list.size()) ? &list[static_cast<size_t>(idx)] : nullptr;
}

}  // namespace

// --- Loading and storage ---

void GameDataManager::Init() {
    auto& config = GameConfigManager::instance();

    auto& resources = Game::Current().Engine().GetResources();
    const std::string initFile = resources.DisplayName(kInitSaveFile);
    SaveData init;
    try {
        // A format fault here belongs to the game's own content and stops the load, unlike one in
        // the player's document, which falls back to the backup or a new game.
        init = SaveDataFromJson(*resources.LoadJson(kInitSaveFile));
    } catch (const SaveFormatError& e) {
        throw engine::ContentError(initFile, "", e.Key(), e.what());
    }
    if (init.maps.empty())
        throw engine::ContentError(initFile, "", "maps", "the initial save holds no campus");
    // The initial save meets the tables as any save does; a fault there is the content's.
    CheckSaveAgainstTables(init, config, [&](const std::string& key, const std::string& message) {
        throw engine::ContentError(initFile, "", key, message);
    });

    // Clear calls Init again, so what the last run left is dropped; an old storedText_ would be
    // written as the backup of the new game. pendingAside_ is kept on purpose, since it may hold
    // texts that are not stored yet.
    storedText_.clear();
    backupFrozen_ = false;
    // exchange resets the flag, so it skips the stored document for this one Init and not for
    // later ones.
    const bool fresh = std::exchange(startFresh_, false);
    if (fresh || !LoadStored(init)) {
        _data = init;
        SaveGame();
    }

    // Must come first: it fills _mapData, which GetMapData reads in the later steps, and may move
    // curMapID to a campus the save has. ParseCurMap then indexes that campus.
    ComputeLevelTotals();
    MigrateMoney();
    MigrateOfflineTime();
    ::Data::WorkManager::Init();
    ParseCurMap();
    IsInit() = true;
}

namespace {

// The balance a backup document holds, when it holds one.
std::optional<float> MoneyOf(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto parsed = ParseSaveData(*text);
    // A negative balance means none was set, so it cannot serve as a reference.
    if (!parsed || parsed->money < 0) return std::nullopt;
    return parsed->money;
}

}  // namespace

// Works on its own copy and leaves _data alone, so the caller can go on to the backup after a
// failure. Null, with error filled in, means a text that cannot be parsed or one with no known
// campus; lesser faults are repaired and counted in repairs.
std::optional<SaveData> GameDataManager::ReadStored(const std::string& text, const SaveData& init,
                                                    std::optional<float> backupMoney, std::string& error,
                                                    int& repairs) const {
    repairs = 0;
    auto parsed = ParseSaveData(text, &error);
    if (!parsed) return std::nullopt;
    SaveData doc = std::move(*parsed);
    if (doc.maps.empty()) {
        error = "maps: the document holds no campus";
        return std::nullopt;
    }
    const SaveFault repair = [&](const std::string& key, const std::string& message) {
        ++repairs;
        Log::Warning("存档修复 {}: {}", key, message);
    };
    // With no known campus left there is nothing to repair, so the document is refused just like
    // an unreadable one.
    if (CheckStoredCampuses(doc, init, backupMoney, repair) == 0) {
        error = "maps: no campus of the document is one the game knows";
        return std::nullopt;
    }
    doc.CheckProperty(init);
    CheckStoredLayout(doc, init, repair);
    CheckSaveAgainstTables(doc, GameConfigManager::instance(), repair);
    return doc;
}

// Tries the main document, then the backup, and returns false when Init must start from the
// initial save. A text that was unreadable or needed repair goes into pendingAside_, so the next
// SaveGame stores it along with the document that takes its place.
bool GameDataManager::LoadStored(const SaveData& init) {
    auto& store = KvStore();
    const std::optional<std::string> text = store.Load(kSaveKey);
    const std::optional<std::string> backup = store.Load(kBackupKey);
    std::string error;
    int repairs = 0;
    std::string corruptAside;
    if (text) {
        // The balance from the backup goes in as a reference for the campus check; when the backup
        // itself is read below, there is none to give.
        if (auto doc = ReadStored(*text, init, MoneyOf(backup), error, repairs)) {
            _data = std::move(*doc);
            // storedText_ is what SaveGame writes as the next backup, so it is set only from a
            // document that needed no repair.
            if (repairs == 0) {
                storedText_ = *text;
            } else {
                // What was found stays readable as it was, and the backup keeps the last good document.
                const std::string aside = AsideKey(kRepairedKeyPrefix);
                Log::Warning("存档修复了 {} 处, 原文另存于 {}", repairs, aside);
                pendingAside_.emplace_back(aside, *text);
                backupFrozen_ = true;
            }
            return true;
        }
        // Unreadable: the text is kept aside and written in the same transaction as whatever replaces it.
        corruptAside = AsideKey(kCorruptKeyPrefix);
        Log::Error("存档无法读取, 原文另存于 {}: {}", corruptAside, error);
        pendingAside_.emplace_back(corruptAside, *text);
        backupFrozen_ = true;
    } else if (backup) {
        Log::Error("存档缺失, 改用备份存档");
        backupFrozen_ = true;
    } else {
        return false;  // a new player
    }

    if (backup) {
        if (auto doc = ReadStored(*backup, init, std::nullopt, error, repairs)) {
            _data = std::move(*doc);
            // Writes the recovered tree together with the texts set aside. A failed write still
            // counts as loaded, as the tree is in memory and the texts stay pending.
            if (SaveGame())
                Log::Warning("已从备份恢复存档");
            else
                Log::Error("从备份恢复的存档未能写入, 下次存档时重试");
            return true;
        }
        // Shares the key of the unreadable main text, so the two can be matched by name. When the
        // main document was missing, a key of its own is made.
        const std::string aside = (corruptAside.empty() ? AsideKey(kCorruptKeyPrefix) : corruptAside) + ".backup";
        Log::Error("备份存档也无法读取, 原文另存于 {}: {}", aside, error);
        pendingAside_.emplace_back(aside, *backup);
    }
    Log::Warning("没有可用的备份存档, 开始新游戏");
    return false;
}

// Builds a key from the prefix and the time to the second; further keys within that second end in
// -2, then -3. A base is taken if it or its .backup partner exists in the store or is still
// pending, so a pair can use one base without overwriting older texts.
std::string GameDataManager::AsideKey(const char* prefix) const {
    const auto now = std::chrono::floor<std::chrono::seconds>(Game::Current().Engine().GetClock().Now());
    const std::string base = std::string(prefix) + fmt::format("{:%Y%m%dT%H%M%SZ}", now);
    std::string key = base;
    auto taken = [&](const std::string& k) {
        for (const auto& [pending, text] : pendingAside_)
            if (pending == k || pending == k + ".backup") return true;
        return KvStore().Has(k) || KvStore().Has(k + ".backup");
    };
    for (int n = 2; taken(key); ++n) key = base + "-" + std::to_string(n);
    return key;
}

bool GameDataManager::SaveGame() {
    // The text, the entries and the kept document reuse their buffers from one save to the next.
    SaveDataToText(_data, saveText_);
    auto& entries = saveEntries_;
    size_t n = 0;
    auto put = [&](const std::string& key, const std::string& value) {
        // The list grows but is not cleared, so that the strings keep their buffers; n is the
        // number of entries that belong to this save.
        if (n == entries.size()) entries.emplace_back();
        entries[n].first.assign(key);
        entries[n].second.assign(value);
        ++n;
    };
    put(kSaveKey, saveText_);
    // An unchanged document keeps the older backup; so does every write of a run that began with a
    // repaired or lost document, so that the backup stays the last document that loaded cleanly.
    if (!backupFrozen_ && !storedText_.empty() && storedText_ != saveText_) put(kBackupKey, storedText_);
    for (const auto& [key, text] : pendingAside_) put(key, text);
    // Entries past n are left over from a save that wrote more, so the span must stop at n.
    const std::span<const std::pair<std::string, std::string>> written(entries.data(), n);
    // A queued write can fail after its SaveGame has returned, so such failures are picked up
    // here, before the next write.
    CountQueuedFailures();
    // With nothing set aside the write is queued, and true then means handed over, not stored.
    // With texts pending the direct SaveAll is used, because its result decides whether they may
    // be dropped from memory.
    if (pendingAside_.empty()) {
        // Should it fail, the next write still holds the whole tree, with this document as its backup.
        KvStore().SaveAllLater(written);
        // storedText_ becomes the text just handed over, and saveText_ takes the old buffer for
        // the next save to overwrite.
        storedText_.swap(saveText_);
        return true;
    }
    if (!KvStore().SaveAll(written)) {
        // storedText_ and pendingAside_ stay untouched on failure, so the next save tries the same
        // backup and the same texts again.
        ++failedSaves_;
        lastSaveFailed_ = true;
        // The tree stays in memory; the clock saves again at the next game hour.
        Log::Error("存档写入失败 (第 {} 次), 下个整点重试", failedSaves_);
        return false;
    }
    lastSaveFailed_ = false;
    pendingAside_.clear();
    storedText_.swap(saveText_);
    return true;
}

bool GameDataManager::FlushSaves() {
    // Flushed before counting, so that the result covers the writes that were still queued.
    KvStore().Flush();
    CountQueuedFailures();
    return !lastSaveFailed_;
}

// Catches up with the store's own failure counter: with 3 there and 1 seen, two failures are added
// and logged. lastSaveFailed_ then follows the store's latest write, so a later success clears it.
void GameDataManager::CountQueuedFailures() const {
    const auto& store = KvStore();
    const int failed = store.FailedWrites();
    while (queuedFailuresSeen_ < failed) {
        ++queuedFailuresSeen_;
        ++failedSaves_;
        Log::Error("存档写入失败 (第 {} 次), 下个整点重试", failedSaves_);
    }
    lastSaveFailed_ = store.LastWriteFailed();
}

bool GameDataManager::LastSaveFailed() const {
    // Without this, a queued write that failed since the last save would go unnoticed.
    CountQueuedFailures();
    return lastSaveFailed_;
}

int GameDataManager::FailedSaves() const {
    CountQueuedFailures();
    return failedSaves_;
}

// Starts the game over. The order matters: the old texts are stored under new keys or held in
// memory before the originals are deleted, and startFresh_ is set before Init, which then does not
// look at the stored document.
void GameDataManager::Clear() {
    IsInit() = false;
    // The game left behind goes aside with its backup, so that no later fallback can bring it back.
    auto& store = KvStore();
    std::vector<std::pair<std::string, std::string>> aside;
    const std::string key = AsideKey(kClearedKeyPrefix);
    if (auto text = store.Load(kSaveKey)) aside.emplace_back(key, std::move(*text));
    if (auto text = store.Load(kBackupKey)) aside.emplace_back(key + ".backup", std::move(*text));
    if (!aside.empty() && !store.SaveAll(aside)) {
        // Kept in memory and written with the fresh game's first save.
        Log::Error("旧存档未能另存于 {}, 随下次存档写入", key);
        pendingAside_.insert(pendingAside_.end(), aside.begin(), aside.end());
    }
    store.Delete(kSaveKey);
    store.Delete(kBackupKey);
    startFresh_ = true;
    Init();
}

void GameDataManager::freshSaveData(const SaveData& initData) {
    if (!_data.maps.empty())
        _data.CheckProperty(initData);
    else
        _data = initData;
}

void GameDataManager::ComputeLevelTotals() {
    const auto& items = GameConfigManager::instance().ItemConfig;
    _mapData.clear();
    _mapTotalLv.clear();
    _mapTotalMaxLv.clear();
    for (size_t m = 0; m < _data.maps.size(); ++m) {
        MapData& map = _data.maps[m];
        // The index keeps pointers to the elements of _data.maps. When two campuses share an id
        // the first is kept, and the second is left out of the index and the totals.
        if (!_mapData.emplace(map.id, &map).second) {
            Log::Error("存档中校区重复: {}", map.id);
            continue;
        }
        int total = 0;
        int maxTotal = 0;
        for (size_t b = 0; b < map.buildings.size(); ++b) {
            const BuildingData& building = map.buildings[b];
            for (size_t r = 0; r < building.rooms.size(); ++r) {
                const RoomData& room = building.rooms[r];
                for (size_t i = 0; i < room.items.size(); ++i) {
                    const ItemData& item = room.items[i];
                    const ItemConfig* row = items.Get(static_cast<Constant::ItemID>(item.id));
                    if (!row) {
                        Log::Error("没找到:{}", item.id);
                        // Reconciled ids are the initial save's, so that is where the fault lies.
                        throw engine::ContentError(
                            Game::Current().Engine().GetResources().DisplayName(kInitSaveFile), "",
                            fmt::format("maps[{}].buildings[{}].rooms[{}].items[{}].id", m, b, r, i),
                            fmt::format("{} is not an id of itemConfig", item.id));
                    }
                    // The maximum counts the top level of every item, built or not, while the
                    // total takes just those in built rooms of built buildings. Two items that go
                    // up to level 5, one at Lv 3 and the other in an unbuilt room, make 3 of 10.
                    if (!row->datachangearray.empty()) maxTotal += row->datachangearray.back().level;
                    if (building.isBuilt == 1 && room.isBuilt == 1) total += item.Lv;
                }
            }
        }
        _mapTotalMaxLv[map.id] = maxTotal;
        _mapTotalLv[map.id] = total;
    }
    const auto cur = static_cast<int>(Global::curMapID());
    // Without a match GetMapData would hand out the blank absentMap_. front() needs a campus,
    // which Init and ReadStored ensure by refusing a document with none.
    if (!_mapData.count(cur)) {
        // GetMapData() must always find the campus being played.
        const int first = _data.maps.front().id;
        Log::Error("存档中没有当前校区 {}, 改用 {}", cur, first);
        Global::curMapID() = static_cast<Constant::MapID>(first);
    }
}

// Moves money held per campus into the one balance. Campuses holding 200 and 300 give 500 when no
// balance is set, and 600 on top of a balance of 100.
void GameDataManager::MigrateMoney() {
    float sum = 0;
    for (auto& map : _data.maps) {
        sum += map.money;
        // Set to 0 so that the next load does not add the same money again.
        map.money = 0;
    }
    if (sum > 0) {
        // Legacy and new saves have no balance yet and take the sum. A balance that exists is kept:
        // the only source of campus money then is a campus newly taken from the initial save.
        _data.money = _data.money >= 0 ? _data.money + sum : sum;
        SaveGame();
    }
    // "Not set" would otherwise read as a debt.
    if (!(_data.money >= 0)) {
        Log::Warning("存档金钱无效: {}, 置为 0", _data.money);
        _data.money = 0;
    }
}

void GameDataManager::MigrateOfflineTime() {
    // Either value means the document has no offline time of its own yet, so it takes the one
    // stored with the current campus.
    if (_data.offLineTime == "Abandoned" || _data.offLineTime.empty()) {
        _data.offLineTime = GetMapData().offLineTime;
        SaveGame();
    }
}

// Indexes the campus being played, and no other, by building, room and item id. Lists follow save
// order, and a building's place in its list is the bidx used by the lookups and uids: the third
// building with one id has bidx 2. Run it again after curMapID changes or a vector is resized, or
// the pointers go stale.
void GameDataManager::ParseCurMap() {
    _buildingDatas.clear();
    _roomDatas.clear();
    _itemDatas.clear();
    for (auto& building : GetMapData().buildings) {
        _buildingDatas[building.id].push_back(&building);
        for (auto& room : building.rooms) {
            _roomDatas[room.id].push_back(&room);
            for (auto& item : room.items) _itemDatas[item.id].push_back(&item);
        }
    }
}

// --- Campus records ---

MapData& GameDataManager::GetMapData() {
    return GetMapData(Global::curMapID());
}

// Always returns a record. For an unknown campus it is absentMap_, blanked on each such call, so
// what is written there is lost and a reference kept from an earlier call changes too. Use FindMap
// where absence has to be noticed.
MapData& GameDataManager::GetMapData(Constant::MapID mapID) {
    auto it = _mapData.find(static_cast<int>(mapID));
    if (it != _mapData.end()) return *it->second;
    absentMap_ = MapData{};
    return absentMap_;
}

const MapData* GameDataManager::FindMap(Constant::MapID mapID) const {
    auto it = _mapData.find(static_cast<int>(mapID));
    return it == _mapData.end() ? nullptr : it->second;
}

void GameDataManager::UnLockMap(Constant::MapID configID) {
    GetMapData(configID).isUnLocked = 1;
}

int GameDataManager::GetDoubleIncomeTime() {
    return GetMapData().doubleIncomeTime;
}

int GameDataManager::AddDoubleIncomeTime(int time) {
    return GetMapData().doubleIncomeTime += time;
}

int GameDataManager::SetDoubleIncomeTime(int time) {
    return GetMapData().doubleIncomeTime = time;
}

int GameDataManager::GetOfflineHour(Constant::MapID mapID) {
    // -100 marks the hour held for the whole save as already moved. Until then it replaces
    // QingBei's own hour once, and the save makes the move last.
    if (mapID == Constant::MapID::QingBei && _data.offLineHour != -100) {
        GetMapData(Constant::MapID::QingBei).offLineHour = _data.offLineHour;
        _data.offLineHour = -100;
        SaveGame();
    }
    return GetMapData(mapID).offLineHour;
}

void GameDataManager::SetOfflineHour(Constant::MapID mapID, int hour) {
    GetMapData(mapID).offLineHour = hour;
}

// --- Buildings, rooms and items ---

const std::vector<BuildingData*>& GameDataManager::GetBuildingsData(int bid) {
    auto it = _buildingDatas.find(bid);
    if (it != _buildingDatas.end()) return it->second;
    Log::Error("没有找到 bid相关 building ：{}", bid);
    return noBuildings_;
}

// Returns the list of the first id that has buildings, not a merged one: for {4, 9}, buildings of
// kind 9 are found only if the campus has none of kind 4.
const std::vector<BuildingData*>& GameDataManager::GetBuildingsData(const std::vector<int>& bids) {
    for (int bid : bids) {
        auto it = _buildingDatas.find(bid);
        if (it != _buildingDatas.end()) return it->second;
    }
    Log::Warning("没有找到 bids相关 building");
    return noBuildings_;
}

BuildingData* GameDataManager::GetBuildingData(Constant::BuildingID bid, int bidx) {
    auto it = _buildingDatas.find(static_cast<int>(bid));
    if (it != _buildingDatas.end() && bidx >= 0 && bidx < static_cast<int>(it->second.size()))
        return it->second[static_cast<size_t>(bidx)];
    Log::Error("没有找到建筑存档: {} {}", static_cast<int>(bid), bidx);
    return nullptr;
}

BuildingData* GameDataManager::GetBuildingData(uint32_t uid) {
    return GetBuildingData(Global::GetBuildingID(uid), static_cast<int>(Global::GetBuildingIdx(uid)));
}

// Turns a place among buildings of one kind into a place in the save's list: with building ids 1,
// 2, 1, the second building of kind 1 is at 2. Gives -1 if there is no such building.
int GameDataManager::GetBuildingSaveIdx(Constant::BuildingID bid, int bidx) {
    const auto& buildings = GetMapData().buildings;
    int seen = 0;
    for (size_t k = 0; k < buildings.size(); ++k) {
        if (buildings[k].id != static_cast<int>(bid)) continue;
        if (seen++ == bidx) return static_cast<int>(k);
    }
    return -1;
}

bool GameDataManager::IsBuildingBuilt(Constant::BuildingID bid, bool& isHaveWork) {
    isHaveWork = false;
    auto it = _buildingDatas.find(static_cast<int>(bid));
    if (it == _buildingDatas.end()) return false;
    for (const BuildingData* building : it->second) {
        // Checked before the built flag, so the workers of the building that ends the search count
        // too. The search stops at the first built one, and isHaveWork says nothing about
        // buildings after it.
        if (!building->workers.empty()) isHaveWork = true;
        if (building->isBuilt == 1) return true;
    }
    return false;
}

int GameDataManager::GetBuiltRoomNumInBuilding(Constant::BuildingID bId, int bIdx, Constant::RoomID rId) {
    const BuildingData* building = GetBuildingData(bId, bIdx);
    if (!building) return 0;
    int n = 0;
    for (const auto& room : building->rooms)
        if (room.id == static_cast<int>(rId) && room.isBuilt == 1) ++n;
    return n;
}

// An id the campus lacks gives a shared empty list, with no log entry.
const std::vector<RoomData*>& GameDataManager::GetRoomDatas(Constant::RoomID rId) {
    auto it = _roomDatas.find(static_cast<int>(rId));
    return it == _roomDatas.end() ? noRooms_ : it->second;
}

RoomData* GameDataManager::GetRoomData(Constant::BuildingID bId, int bIdx, int rIdx) {
    BuildingData* building = GetBuildingData(bId, bIdx);
    if (!building) return nullptr;
    RoomData* room = At(building->rooms, rIdx);
    if (!room) Log::Error("没有找到房间存档: {} {} {}", static_cast<int>(bId), bIdx, rIdx);
    return room;
}

RoomData* GameDataManager::GetRoomData(uint32_t uid) {
    return GetRoomData(Global::GetBuildingID(uid), static_cast<int>(Global::GetBuildingIdx(uid)),
                       static_cast<int>(Global::GetRoomIdx(uid)));
}

const std::vector<ItemData*>& GameDataManager::GetItemDatas(Constant::ItemID iId) {
    auto it = _itemDatas.find(static_cast<int>(iId));
    return it == _itemDatas.end() ? noItems_ : it->second;
}

// Goes down from building to room to item and stops at the first one missing, which logs its own
// message, so a failed lookup leaves one line.
ItemData* GameDataManager::GetItemData(Constant::BuildingID bId, int bIdx, int rIdx, int iIdx) {
    RoomData* room = GetRoomData(bId, bIdx, rIdx);
    if (!room) return nullptr;
    ItemData* item = At(room->items, iIdx);
    if (!item) Log::Error("没有找到物品存档: {} {} {} {}", static_cast<int>(bId), bIdx, rIdx, iIdx);
    return item;
}

ItemData* GameDataManager::GetItemData(uint32_t uid) {
    return GetItemData(Global::GetBuildingID(uid), static_cast<int>(Global::GetBuildingIdx(uid)),
                       static_cast<int>(Global::GetRoomIdx(uid)), static_cast<int>(Global::GetItemIdx(uid)));
}

// --- Students ---

void GameDataManager::UpdateStudentData(uint32_t registerUid, std::span<const float> property, int sex) {
    auto& students = GetMapData().students;
    // The hourly pass writes every student four times, in roster order: the search starts where the
    // last one ended, which keeps the pass linear in the students.
    static size_t next = 0;
    const size_t count = students.size();
    for (size_t k = 0; k < count; ++k) {
        // Wraps round the list: with 5 students and next at 3 the order is 3, 4, 0, 1, 2. The
        // modulo also brings next back into range after the list has shrunk or the campus has
        // changed. With no students the loop does not run, so count is not 0 here.
        const size_t i = (next + k) % count;
        auto& s = students[i];
        if (s.registerUid != registerUid) continue;
        s.property.assign(property.begin(), property.end());
        s.sex = sex;
        // Stays on this student and not the one after, so a repeated write hits at once and the
        // next student in order is found on the second try.
        next = i;
        return;
    }
    students.push_back(StudentData{registerUid, std::vector<float>(property.begin(), property.end()), sex});
}

void GameDataManager::RemoveStudent(uint32_t registerUid) {
    auto& students = GetMapData().students;
    for (auto it = students.begin(); it != students.end(); ++it) {
        if (it->registerUid != registerUid) continue;
        students.erase(it);
        // Leaves at once, because erase has made the iterator invalid. An id that is not in the
        // list changes nothing.
        return;
    }
}

// --- Money and diamonds ---

float GameDataManager::AddMoney(float money) {
    // A non-finite amount would poison the balance and the stored document.
    if (!std::isfinite(money)) {
        Log::Error("金钱数值无效: {}", money);
        return _data.money;
    }
    _data.money += money;
    // Negative amounts are accepted, but the balance stops at 0: 100 and an amount of -150 leave
    // 0.
    if (_data.money < 0) {
        Log::Warning("金钱花费成负数了。");
        _data.money = 0;
    }
    EventManager::Get().OnMoneyChanged.BroadCastEvent();
    return _data.money;
}

// Takes what there is when the balance is too small: a cost of 150 from 100 leaves 0, and the
// caller is not told. Code that must refuse a purchase has to compare with GetMoney first.
void GameDataManager::CostMoney(float cost) {
    if (!std::isfinite(cost)) {
        Log::Error("金钱数值无效: {}", cost);
        return;
    }
    _data.money -= cost;
    if (_data.money < 0) {
        _data.money = 0;
        Log::Warning("金钱花费成负数了。");
    }
    EventManager::Get().OnMoneyChanged.BroadCastEvent();
}

// Unlike CostMoney, this takes the full cost or nothing. A refusal is just logged, with no event
// and no return value, so the caller must check the balance beforehand.
void GameDataManager::CostDiamond(int cost) {
    if (_data.diamond < cost) {
        Log::Warning("钻石不够");
        return;
    }
    _data.diamond -= cost;
    EventManager::Get().OnDiamondChanged.BroadCastEvent();
}

// As with money, the change is in memory until the next SaveGame.
int GameDataManager::AddDiamond(int diamond) {
    _data.diamond += diamond;
    EventManager::Get().OnDiamondChanged.BroadCastEvent();
    return _data.diamond;
}

}  // namespace Ondo::Data
