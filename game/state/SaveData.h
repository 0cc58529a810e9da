#pragma once
// The player's progress as one record tree, stored as one JSON document. Keys are the field names
// exactly; a key missing from a document leaves the field at its default below. Saved integers use
// -1 for "not set" (filled from the initial save at load).
//
// List positions are meaningful: the k-th building of a given id in a campus is that id's building
// index k, the r-th room of a building its room index r, the i-th item of a room its item index i,
// so a packed uid addresses the saved record as well as the placed object. The building, room and
// item lists keep their shape after loading (only reconciliation changes it), which lets the
// per-campus indexes hold pointers into them.
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Ondo::Data {

struct ItemData {
    int id = -1;  // ItemID
    int Lv = -1;  // 0: not bought yet; otherwise the level

    // Takes the initial save's values where this record has none (or a different item id).
    void CheckProperty(const ItemData& init);

    template <class V>
    void Fields(V& v) {
        v("id", id), v("Lv", Lv);
    }
    friend bool operator==(const ItemData&, const ItemData&) = default;
};

struct RoomData {
    int id = -1;       // RoomID
    int isBuilt = -1;  // 1 = built
    std::vector<ItemData> items;

    void CheckProperty(const RoomData& init);

    template <class V>
    void Fields(V& v) {
        v("id", id), v("isBuilt", isBuilt), v("items", items);
    }
    friend bool operator==(const RoomData&, const RoomData&) = default;
};

struct BuildingData {
    int id = -1;       // BuildingID
    int isBuilt = -1;  // 1 = built
    std::vector<RoomData> rooms;
    std::vector<int> workers;  // RoleID of each hired staff member, one entry per person

    void CheckProperty(const BuildingData& init);

    template <class V>
    void Fields(V& v) {
        v("id", id), v("isBuilt", isBuilt), v("rooms", rooms), v("workers", workers);
    }
    friend bool operator==(const BuildingData&, const BuildingData&) = default;
};

struct TaskData {
    int id = -1;
    int value = -1;

    void CheckProperty(const TaskData& init);

    template <class V>
    void Fields(V& v) {
        v("id", id), v("value", value);
    }
    friend bool operator==(const TaskData&, const TaskData&) = default;
};

struct StudentData {
    uint32_t registerUid = 0;     // point uid of the student's own bed; identifies the student
    std::vector<float> property;  // Clean, Satiety, Mood, Health, Study
    int sex = 0;

    template <class V>
    void Fields(V& v) {
        v("registerUid", registerUid), v("property", property), v("sex", sex);
    }
    friend bool operator==(const StudentData&, const StudentData&) = default;
};

struct CardData {
    int curChip = 0;
    int curLv = 0;

    template <class V>
    void Fields(V& v) {
        v("curChip", curChip), v("curLv", curLv);
    }
    friend bool operator==(const CardData&, const CardData&) = default;
};

struct CardBoxData {
    int curAdCount = 0;
    int curTimer = 0;
    int curTimerIndex = 0;

    template <class V>
    void Fields(V& v) {
        v("curAdCount", curAdCount), v("curTimer", curTimer), v("curTimerIndex", curTimerIndex);
    }
    friend bool operator==(const CardBoxData&, const CardBoxData&) = default;
};

struct MapData {
    int id = -1;       // MapID
    float money = -1;  // legacy per-campus balance, moved into SaveData::money at load
    int isUnLocked = -1;
    int graduationNum = -1;
    std::vector<BuildingData> buildings;
    std::vector<TaskData> tasks;
    std::vector<int> taskCompletedIds;
    int doubleIncomeTime = -1;     // seconds of double income left
    int doubleIncomeAdTimes = -1;  // double-income adverts watched on doubleIncomeDate
    std::string doubleIncomeDate;  // short date text
    std::string offLineTime;       // legacy per-campus form of SaveData::offLineTime
    int offLineHour = -1;          // the campus's game hour at the last clock change
    std::vector<StudentData> students;
    int64_t offLineSecond = 0;  // written, never read

    void CheckProperty(const MapData& init);

    template <class V>
    void Fields(V& v) {
        v("id", id), v("money", money), v("isUnLocked", isUnLocked), v("graduationNum", graduationNum),
            v("buildings", buildings), v("tasks", tasks), v("taskCompletedIds", taskCompletedIds),
            v("doubleIncomeTime", doubleIncomeTime), v("doubleIncomeAdTimes", doubleIncomeAdTimes),
            v("doubleIncomeDate", doubleIncomeDate), v("offLineTime", offLineTime),
            v("offLineHour", offLineHour), v("students", students), v("offLineSecond", offLineSecond);
    }
    friend bool operator==(const MapData&, const MapData&) = default;
};

struct SaveData {
    int diamond = -1;
    float money = -1;         // one balance for all campuses
    std::string offLineTime;  // the clock's last saved moment (see OfflineTime.h for the form)
    int offLineHour = 0;      // legacy game hour of QingBei; -100 once moved into that campus
    int guideStepId = -1;
    std::vector<MapData> maps;                  // one per campus, in the order of the initial save
    std::map<int, CardData> CardSaveDic;        // owned cards by card id
    std::map<int, CardBoxData> CardBoxSaveDic;  // box counters by box id 1-4
    std::string lastOpenCardDate;               // short date text
    std::string lastLoginDate;                  // short date text
    int loginDays = 0;
    // The latest server time the game has seen (ms since 1970 UTC): the clock never answers earlier.
    int64_t lastServerTime = 0;

    void CheckProperty(const SaveData& init);

    template <class V>
    void Fields(V& v) {
        v("diamond", diamond), v("money", money), v("offLineTime", offLineTime),
            v("offLineHour", offLineHour), v("guideStepId", guideStepId), v("maps", maps),
            v("CardSaveDic", CardSaveDic), v("CardBoxSaveDic", CardBoxSaveDic),
            v("lastOpenCardDate", lastOpenCardDate), v("lastLoginDate", lastLoginDate),
            v("loginDays", loginDays), v("lastServerTime", lastServerTime);
    }
    friend bool operator==(const SaveData&, const SaveData&) = default;
};

// A document that does not have the shape of a save; `Key()` is the path of the offending value
// ("maps[0].buildings[2].isBuilt"), empty when the text is no JSON object at all.
class SaveFormatError : public std::runtime_error {
public:
    SaveFormatError(std::string key, const std::string& message)
        : std::runtime_error(key.empty() ? message : key + ": " + message), key_(std::move(key)) {}
    const std::string& Key() const { return key_; }

private:
    std::string key_;
};

// Reading and writing documents. Reading ignores keys it does not know and treats null like a missing
// key; a value of the wrong JSON type or out of range throws SaveFormatError.
SaveData SaveDataFromJson(const nlohmann::json& doc);
nlohmann::ordered_json SaveDataToJson(const SaveData& data);
// Compact text, fields in declaration order.
std::string SaveDataToText(const SaveData& data);
// The same text into `out` (cleared first; its room is kept, so a kept buffer is not allocated again).
void SaveDataToText(const SaveData& data, std::string& out);
// The record of a text, or nothing with `error` set (syntax, shape, or nesting past kMaxSaveDepth).
constexpr int kMaxSaveDepth = 32;
std::optional<SaveData> ParseSaveData(const std::string& text, std::string* error = nullptr);

}  // namespace Ondo::Data
