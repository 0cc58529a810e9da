#pragma once
// Rows of the config tables. Each table file is a JSON array of row objects whose keys are the field
// names below, exactly (case matters); a key left out keeps the zero value. Enumeration columns hold
// the integers of the Constant enumerations and are kept as int here, as in the files.
//
// Every row lists its columns once in Fields(); the table reader (ConfigReader.h) walks that list, so
// a column added here is read, type-checked and reported by name without further code.
#include <string>
#include <vector>

namespace Ondo::Data {

// How a role acts at an item point (named by PointConfig::ActionName and by the bad special events).
struct ActionConfig {
    int id = 0;
    std::string aniName;
    bool aniLoop = false;
    std::string sound;
    int soundPos = 0;
    std::string effect;
    int effectPos = 0;

    template <class V>
    void Fields(V& v) {
        v("id", id), v("aniName", aniName), v("aniLoop", aniLoop), v("sound", sound), v("soundPos", soundPos),
            v("effect", effect), v("effectPos", effectPos);
    }
};

// Loaded and indexed; nothing reads it.
struct MeshNameConfig {
    int id = 0;
    std::string markName;
    std::vector<std::string> names;

    template <class V>
    void Fields(V& v) {
        v("id", id), v("markName", markName), v("names", names);
    }
};

// A kind of room.
struct RoomConfig {
    int id = 0;    // RoomID
    int type = 0;  // RoomType
    std::string name, des1, des2;
    float cost = 0;
    std::vector<int> properties;  // StudentPropertyName ids the room serves
    std::vector<int> itemIDs;     // ItemIDs of the room

    template <class V>
    void Fields(V& v) {
        v("id", id), v("type", type), v("name", name), v("des1", des1), v("des2", des2), v("cost", cost),
            v("properties", properties), v("itemIDs", itemIDs);
    }
};

// A kind of building.
struct BuildingConfig {
    int id = 0;  // BuildingID
    std::string name, des1, des2;
    float cost = 0;
    std::vector<int> roomIds;  // RoomIDs; the first is the building's room when one is needed
    std::vector<int> properties;

    template <class V>
    void Fields(V& v) {
        v("id", id), v("name", name), v("des1", des1), v("des2", des2), v("cost", cost),
            v("roomIds", roomIds), v("properties", properties);
    }
};

// One level of an item.
struct ItemDetailConfig {
    int level = 0;
    std::vector<int> valueIds;    // StudentPropertyName per entry; -1 for none
    std::vector<float> values;    // amount per entry of valueIds
    float cost = 0;               // price of raising the item from the level below to this one
    float time = 0;               // base duration of one use
    float price = 0;              // money earned per game hour
    std::vector<int> interactID;  // carried, not read

    template <class V>
    void Fields(V& v) {
        v("level", level), v("valueIds", valueIds), v("values", values), v("cost", cost), v("time", time),
            v("price", price), v("interactID", interactID);
    }
};

// One use point of an item.
struct PointConfig {
    int RoleId = 0;          // RoleID: 0 and 1 are student points, 2 and above staff points
    std::string ActionName;  // one ActionConfig id, or one per item level, comma-separated
    std::string WorkingObj;
    std::string AfterObj;

    template <class V>
    void Fields(V& v) {
        v("RoleId", RoleId), v("ActionName", ActionName), v("WorkingObj", WorkingObj),
            v("AfterObj", AfterObj);
    }
};

// A kind of facility item.
struct ItemConfig {
    int id = 0;  // ItemID
    std::string name, des;
    std::string icon;
    std::string fileName;  // prefix of the per-level model names
    std::vector<PointConfig> points;
    std::vector<int> interactID;                    // items of the same room that this item boosts
    std::vector<ItemDetailConfig> datachangearray;  // level 1 first; the last level is the maximum

    template <class V>
    void Fields(V& v) {
        v("id", id), v("name", name), v("des", des), v("icon", icon), v("fileName", fileName),
            v("points", points), v("interactID", interactID), v("datachangearray", datachangearray);
    }
};

// One daily activity of a campus.
struct ActivitySchedule {
    int id = 0;  // TimeManager::ScheduleType
    std::string name, des;
    std::vector<int> impactRoomTypes;  // RoomTypes whose business this activity governs
    std::string openCLoseTime;         // "start~end", whole game hours
    std::vector<std::string> businessTime;

    template <class V>
    void Fields(V& v) {
        v("id", id), v("name", name), v("des", des), v("impactRoomTypes", impactRoomTypes),
            v("openCLoseTime", openCLoseTime), v("businessTime", businessTime);
    }
};

// The daily schedule of one campus.
struct MapSchedule {
    int id = 0;  // MapID
    std::vector<ActivitySchedule> schedule;

    template <class V>
    void Fields(V& v) {
        v("id", id), v("schedule", schedule);
    }
};

// A kind of character.
struct RoleConfig {
    int id = 0;                 // RoleID
    bool isNeedZhaoMu = false;  // hired staff; only those are paid wages
    std::string name, des;
    float guYongCost = 0;
    float hourCost = 0;
    std::vector<int> targetBuildIds;  // BuildingIDs where this staff works
    std::vector<int> targetItemIds;   // ItemIDs it works at

    template <class V>
    void Fields(V& v) {
        v("id", id), v("isNeedZhaoMu", isNeedZhaoMu), v("name", name), v("des", des),
            v("guYongCost", guYongCost), v("hourCost", hourCost), v("targetBuildIds", targetBuildIds),
            v("targetItemIds", targetItemIds);
    }
};

// A campus.
struct MapConfig {
    // From this many stars on a campus cannot be reached yet: greyed, and it may lack a scene.
    static constexpr int kUnreachableStars = 99999;

    int id = 0;  // MapID
    std::string name, des;
    int needStar = 0;
    float unlockCost = 0;

    template <class V>
    void Fields(V& v) {
        v("id", id), v("name", name), v("des", des), v("needStar", needStar), v("unlockCost", unlockCost);
    }
};

// One mission.
struct TaskConfig {
    int id = 0;
    int taskType = 0;  // TaskType
    std::string des;
    std::string targetData;
    int awardType = 0;
    float awardValue = 0;

    template <class V>
    void Fields(V& v) {
        v("id", id), v("taskType", taskType), v("des", des), v("targetData", targetData),
            v("awardType", awardType), v("awardValue", awardValue);
    }
};

// The missions of one campus.
struct MapTaskConfig {
    int id = 0;  // MapID
    std::vector<TaskConfig> tasks;

    template <class V>
    void Fields(V& v) {
        v("id", id), v("tasks", tasks);
    }
};

struct GuideStepConfig {
    std::string guideType;
    std::vector<std::string> data;

    template <class V>
    void Fields(V& v) {
        v("guideType", guideType), v("data", data);
    }
};

// One tutorial guide.
struct GuideConfig {
    int id = 0;
    std::vector<GuideStepConfig> steps;

    template <class V>
    void Fields(V& v) {
        v("id", id), v("steps", steps);
    }
};

// A group of loading tips.
struct TipsConfig {
    int id = 0;
    std::vector<std::string> tips;

    template <class V>
    void Fields(V& v) {
        v("id", id), v("tips", tips);
    }
};

// One step of a room's student routine.
struct ItemEventConfig {
    int targetItemId = 0;  // ItemID
    int useCount = 0;
    int itemGetType = 0;    // RoleEventItemGetType
    int successTarget = 0;  // above 1000 an ItemID to go to next, else the routine step to enter
    int failedTarget = 0;
    int conditionType = 0;  // RoleEventItemConditionType
    int headUIType = 0;     // RoleEventItemHeadUIType
    int addValueType = 0;   // RoleEventItemAddValueType

    template <class V>
    void Fields(V& v) {
        v("targetItemId", targetItemId), v("useCount", useCount), v("itemGetType", itemGetType),
            v("successTarget", successTarget), v("failedTarget", failedTarget),
            v("conditionType", conditionType), v("headUIType", headUIType), v("addValueType", addValueType);
    }
};

// The student routine of a room kind.
struct EventConfig {
    int roomId = 0;       // RoomID, the key
    int roomGetType = 0;  // RoleEventRoomGetType
    bool isHaveIdle = false;
    std::vector<int> startTargetItemIds;
    std::vector<ItemEventConfig> events;

    template <class V>
    void Fields(V& v) {
        v("roomId", roomId), v("roomGetType", roomGetType), v("isHaveIdle", isHaveIdle),
            v("startTargetItemIds", startTargetItemIds), v("events", events);
    }
};

// When students want a room type.
struct RoomCondition {
    int roomType = 0;  // RoomType, the key
    int priority = 0;
    std::vector<int> targetProperties;  // StudentPropertyNames
    int roomLimitType = 0;              // StudentActivityLimitType

    template <class V>
    void Fields(V& v) {
        v("roomType", roomType), v("priority", priority), v("targetProperties", targetProperties),
            v("roomLimitType", roomLimitType);
    }
};

// One card.
struct CardConfig {
    int id = 0;
    int type = 0;  // rarity: 0 ordinary, 1 rare, 2 epic
    std::string name, des, attributeIcon;
    float attributeBase = 0;
    float attributeAdd = 0;
    int chipFactor = 0;  // at least 1
    int probWeight = 0;
    std::string attributeType;
    std::string targetData;

    template <class V>
    void Fields(V& v) {
        v("id", id), v("type", type), v("name", name), v("des", des), v("attributeIcon", attributeIcon),
            v("attributeBase", attributeBase), v("attributeAdd", attributeAdd), v("chipFactor", chipFactor),
            v("probWeight", probWeight), v("attributeType", attributeType), v("targetData", targetData);
    }
};

// One card box.
struct CardBoxConfig {
    int id = 0;
    int type = 0;  // 0-2 bought boxes, 3 the free box
    std::string name;
    int costType = 0;
    int costCount = 0;
    int costAdCount = 0;
    int totalCount = 0;
    int xiYouCount = 0;
    int shiShiCount = 0;
    std::vector<int> time;
    std::vector<int> odds;  // weights of ordinary, rare, epic

    template <class V>
    void Fields(V& v) {
        v("id", id), v("type", type), v("name", name), v("costType", costType), v("costCount", costCount),
            v("costAdCount", costAdCount), v("totalCount", totalCount), v("xiYouCount", xiYouCount),
            v("shiShiCount", shiShiCount), v("time", time), v("odds", odds);
    }
};

// One day of the seven-day login.
struct SevenLoginConfig {
    int id = 0;
    int rewardType = 0;
    std::vector<int> rewardId;
    int count = 0;

    template <class V>
    void Fields(V& v) {
        v("id", id), v("rewardType", rewardType), v("rewardId", rewardId), v("count", count);
    }
};

// A dialog of a special event. Each award string is "type|value|description".
struct SpecialDialogConfig {
    std::string title;
    int imageId = 0;
    std::string des;
    std::vector<std::string> awardList;
    std::string okBtnText;
    std::string adBtnText;

    template <class V>
    void Fields(V& v) {
        v("title", title), v("imageId", imageId), v("des", des), v("awardList", awardList),
            v("okBtnText", okBtnText), v("adBtnText", adBtnText);
    }
};

struct GoodSpecialConfig {
    int id = 0;
    std::vector<int> buildingIds;  // BuildingIDs where the event may happen
    SpecialDialogConfig normal, success, fail;

    template <class V>
    void Fields(V& v) {
        v("id", id), v("buildingIds", buildingIds), v("normal", normal), v("success", success),
            v("fail", fail);
    }
};

struct BadSpecialConfig {
    int id = 0;
    int roleID = 0;  // RoleID of the students involved
    int roleCount = 0;
    int buildingId = 0;       // BuildingID
    std::string roleActions;  // ActionConfig ids, one per involved student, comma-separated
    SpecialDialogConfig normal, success, fail;

    template <class V>
    void Fields(V& v) {
        v("id", id), v("roleID", roleID), v("roleCount", roleCount), v("buildingId", buildingId),
            v("roleActions", roleActions), v("normal", normal), v("success", success), v("fail", fail);
    }
};

// Declared for completeness; no table of this kind is loaded.
struct ResourcesConfig {
    int id = 0;
    std::vector<std::string> pathArray;
    std::vector<std::string> pathMainImgArray;

    template <class V>
    void Fields(V& v) {
        v("id", id), v("pathArray", pathArray), v("pathMainImgArray", pathMainImgArray);
    }
};

}  // namespace Ondo::Data
