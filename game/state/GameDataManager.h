#pragma once
// Owner of the player's save tree: loads it (reconciled with the initial save), answers every
// question about saved state, performs the money and diamond operations and computes the economy's
// figures from the records and the tables.
//
// The document lives under "SaveData" in the key-value store. Every write also keeps the previous
// good document under "SaveData.backup" (one transaction). A stored document that cannot be read (or
// holds no campus the game knows) is never overwritten silently: it is kept under
// "SaveData.corrupt.<time>", the error is logged and the backup is restored, or a fresh game starts
// from the initial save when there is no usable backup. A document that loads only after repairs
// (levels clamped, unknown ids dropped, missing money) is kept under "SaveData.repaired.<time>". After
// a repair or a fallback the backup slot is not written until a later start loads cleanly.
#include <cstdint>
#include <functional>
#include <map>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "config/ConfigRows.h"
#include "foundation/Constant.h"
#include "foundation/OrderedMap.h"
#include "foundation/Singleton.h"
#include "state/SaveData.h"
#include "state/ValueMap.h"

namespace Ondo::Data {

class GameDataManager : public SingletonBase<GameDataManager> {
public:
    GAME_STATIC(bool, IsInit, false)

    static constexpr const char* kSaveKey = "SaveData";
    static constexpr const char* kBackupKey = "SaveData.backup";
    static constexpr const char* kCorruptKeyPrefix = "SaveData.corrupt.";
    static constexpr const char* kRepairedKeyPrefix = "SaveData.repaired.";
    static constexpr const char* kClearedKeyPrefix = "SaveData.cleared.";
    static constexpr const char* kInitSaveFile = "Config/initSaveConfig";

    // The staff roster: whether a worker of the role is on duty and in position at the item of the
    // uid. Set by whoever owns the roster; unset, the roster is empty and no staffed item counts.
    using StaffQuery = std::function<bool(Constant::RoleID role, uint32_t itemUid)>;
    GAME_STATIC(StaffQuery, StaffAtItem)

    // --- Loading and storage ---
    void Init() override;
    // Stores the tree, with the previous document as the backup and any unreadable text waiting to be
    // kept aside, in one transaction; false when the store refused it (logged, the store unchanged).
    // The store commits the write on its writer thread, so the frame does not wait for the disk; a
    // write that also keeps text aside is made at once, so that the text is never lost with it.
    bool SaveGame();
    // Waits for the saves still being written; false when the latest failed.
    bool FlushSaves();
    // Whether the latest finished write failed, and how many have failed in this run. A queued write
    // that fails is counted (and logged) here, on the game's thread.
    bool LastSaveFailed() const;
    int FailedSaves() const;
    void LoadGame() {}
    // A fresh game: the stored document and its backup are kept aside under "SaveData.cleared.<time>"
    // (never restored), and the initial save is loaded.
    void Clear();
    // Reconciles the loaded tree with the initial save, or replaces a tree without campuses by it.
    void freshSaveData(const SaveData& initData);
    // Rebuilds the current campus's indexes (Global::curMapID).
    void ParseCurMap();
    SaveData& GetData() { return _data; }

    // --- Campus records ---
    // The current campus; always present after loading.
    MapData& GetMapData();
    // A campus not in the save answers a default record that is not added to it.
    MapData& GetMapData(Constant::MapID mapID);
    void UnLockMap(Constant::MapID configID);
    int GetDoubleIncomeTime();
    int AddDoubleIncomeTime(int time);
    int SetDoubleIncomeTime(int time);
    const std::string& GetOfflineTime() const { return _data.offLineTime; }
    void SetOfflineTime(std::string time) { _data.offLineTime = std::move(time); }
    // Moves the legacy root hour into QingBei once (and saves), then answers the campus's hour.
    int GetOfflineHour(Constant::MapID mapID);
    void SetOfflineHour(Constant::MapID mapID, int hour);
    int GetGuideStepId() const { return _data.guideStepId; }
    void SetGuideStepId(int stepId) { _data.guideStepId = stepId; }

    // --- Buildings, rooms and items of the current campus ---
    // The buildings of an id in index order; an empty list (error logged) when there is none.
    const std::vector<BuildingData*>& GetBuildingsData(int bid);
    const std::vector<BuildingData*>& GetBuildingsData(Constant::BuildingID bid) {
        return GetBuildingsData(static_cast<int>(bid));
    }
    // The list of the first id that has buildings; an empty list (warning logged) when none has.
    const std::vector<BuildingData*>& GetBuildingsData(const std::vector<int>& bids);
    // Lookups by position answer null (error logged) for a record that does not exist.
    BuildingData* GetBuildingData(Constant::BuildingID bid, int bidx);
    BuildingData* GetBuildingData(uint32_t uid);
    // Position of the record in the campus's building list; -1 when there is none.
    int GetBuildingSaveIdx(Constant::BuildingID bid, int bidx);
    // True at the first built building of the id; isHaveWork tells whether a building looked at so far
    // has hired staff.
    bool IsBuildingBuilt(Constant::BuildingID bid, bool& isHaveWork);
    int GetBuiltRoomNumInBuilding(Constant::BuildingID bId, int bIdx, Constant::RoomID rId);
    const std::vector<RoomData*>& GetRoomDatas(Constant::RoomID rId);
    RoomData* GetRoomData(Constant::BuildingID bId, int bIdx, int rIdx);
    RoomData* GetRoomData(uint32_t uid);
    const std::vector<ItemData*>& GetItemDatas(Constant::ItemID iId);
    ItemData* GetItemData(Constant::BuildingID bId, int bIdx, int rIdx, int iIdx);
    ItemData* GetItemData(uint32_t uid);

    // --- Students of the current campus ---
    // Writes into the record in place (a record's list keeps its room), or adds one.
    void UpdateStudentData(uint32_t registerUid, std::span<const float> property, int sex);
    void UpdateStudentData(uint32_t registerUid, std::initializer_list<float> property, int sex) {
        UpdateStudentData(registerUid, std::span<const float>(property.begin(), property.size()), sex);
    }
    void RemoveStudent(uint32_t registerUid);

    // --- Money and diamonds (not saved until the next save) ---
    float GetMoney() const { return _data.money; }
    float AddMoney(float money);
    // Never leaves a negative balance.
    void CostMoney(float cost);
    int GetDiamond() const { return _data.diamond; }
    // Refuses a cost above the balance.
    void CostDiamond(int cost);
    int AddDiamond(int diamond);

    // --- Item and room values ---
    // What one use of the item gives: its level's values plus those of the counting neighbours that
    // boost it. Empty for an unbought item or an unbuilt room.
    ValueMap GetItemRealValue(const RoomData& roomData, const ItemData& itemData, uint32_t roomUid) const;
    ValueMap GetItemRealValue(uint32_t itemUid);
    ValueMap GetItemsRealValue(std::span<const uint32_t> itemUids);
    // The room's values summed over its bought items, a booster's values counted once per boosted item.
    // With roomUid 0 the staffing test is skipped.
    ValueMap GetRoomTotalItemValue(const RoomData& roomData, uint32_t roomUid) const;
    ValueMap GetRoomTotalItemValue(uint32_t roomUid);

    // --- Earnings ---
    float GetRoomEarn(const RoomData& roomData) const;
    float GetBuildEarn(const BuildingData& buildingData) const;
    // Hourly wages of the current campus's hired staff.
    float GetSumCost();
    // Pay for seconds away, within [kOfflineIncomeLeast, a random 90-100% of kOfflineIncomeMost].
    float GetOfflineIncome(int second);
    static constexpr float kOfflineIncomeLeast = 1.f, kOfflineIncomeMost = 25000.f;
    int GetAdIncome(bool isFirst);
    int _GetAdIncome(bool isGood);

    // --- Stars and level totals ---
    // 0 for a campus without items (or not in the save).
    float GetStarByMap(Constant::MapID mapID) const;
    float GetTotalStar() const;
    void ChangeTotalLv(Constant::BuildingID bId, int bIdx);
    void ChangeTotalLv(Constant::BuildingID bId, int bIdx, int rIdx);
    void ChangeTotalLv(int add);
    int GetMapTotalLv(Constant::MapID mapID) const;
    int GetMapTotalMaxLv(Constant::MapID mapID) const;

    // --- Staff figures ---
    // Over the built buildings of the role's building kind: how many, staff of the kind hired, posts
    // for the kind on bought items, and the hired staff's hourly wages.
    void GetBuildingAboutWorkers(const RoleConfig& config, int& builtBuildingCount, int& curWorker,
                                 int& sumWorker, float& sumCost);
    int GetWorkerNumById(Constant::RoleID roleId);
    int GetBuildingWorkerNum(Constant::BuildingID bid);

    // Indices (0-3) of the properties whose sum over the campus's students is below 100 per student.
    std::vector<int> GetMinProperty() const;

private:
    // Whether a bought item of the room counts for its neighbours: items without staff points always,
    // others while one of their staff is on duty and in position there.
    bool IsStaffed(const ItemConfig& row, uint32_t itemUid) const;
    const MapData* FindMap(Constant::MapID mapID) const;
    void ComputeLevelTotals();
    void MigrateMoney();
    void MigrateOfflineTime();
    // Reads the stored document into _data (restoring or starting fresh as needed); false for a new game.
    bool LoadStored(const SaveData& init);
    // A stored text parsed, checked and reconciled; nothing (with `error`) when it holds no game.
    // `repairs` counts the faults repaired on the way (each logged).
    std::optional<SaveData> ReadStored(const std::string& text, const SaveData& init,
                                       std::optional<float> backupMoney, std::string& error,
                                       int& repairs) const;
    // A key under `prefix` for a document kept aside, unique among the stored and pending ones.
    std::string AsideKey(const char* prefix) const;

    SaveData _data;
    std::map<int, MapData*> _mapData;
    std::map<int, int> _mapTotalLv;
    std::map<int, int> _mapTotalMaxLv;
    std::map<int, std::vector<BuildingData*>> _buildingDatas;
    std::map<int, std::vector<RoomData*>> _roomDatas;
    std::map<int, std::vector<ItemData*>> _itemDatas;
    // The document the store holds under kSaveKey (known good); becomes the backup at the next write.
    std::string storedText_;
    // Buffers of SaveGame, kept between saves.
    std::string saveText_;
    std::vector<std::pair<std::string, std::string>> saveEntries_;
    // Unreadable documents waiting to be kept aside by the next write (key, text).
    std::vector<std::pair<std::string, std::string>> pendingAside_;
    bool startFresh_ = false;
    // The load had to repair or fall back: the backup slot is left as it is for this run.
    bool backupFrozen_ = false;
    // Counts queued writes that failed since the last look.
    void CountQueuedFailures() const;
    mutable bool lastSaveFailed_ = false;
    mutable int failedSaves_ = 0;
    // Failed queued writes already counted in failedSaves_.
    mutable int queuedFailuresSeen_ = 0;
    MapData absentMap_;
    const std::vector<BuildingData*> noBuildings_{};
    const std::vector<RoomData*> noRooms_{};
    const std::vector<ItemData*> noItems_{};
};

}  // namespace Ondo::Data
