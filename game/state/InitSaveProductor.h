#pragma once
// Design-time producer of the initial save "Config/initSaveConfig": reads the current one into an
// editable mirror, appends campuses taken from a campus scene's layout, and writes the mirror out
// as a new document. The game itself never runs it; tools/initsave drives it from the command line.
//
// The mirror keeps buildings, rooms and items in scene order, because saved records are matched to
// placed objects by position.
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/Constant.h"
#include "state/SaveData.h"

struct ItemStruct {
    Constant::ItemID id = Constant::ItemID::None;
    int lv = 0;
};

struct RoomStruct {
    Constant::RoomID id{};
    bool isBuilt = false;
    std::vector<ItemStruct> items;
};

struct BuildingStruct {
    Constant::BuildingID id{};
    bool isBuilt = false;
    std::vector<RoomStruct> rooms;
    std::vector<Constant::RoleID> workers;
};

struct TaskStruct {
    int id = 0;
    int value = 0;
};

struct MapStruct {
    Constant::MapID id{};
    float money = 0;
    bool isUnLocked = false;
    int graduationNum = 0;
    std::vector<BuildingStruct> buildings;
    std::vector<TaskStruct> tasks;
    std::vector<int> taskCompletedIds;
    int doubleIncomeTime = 0;
    std::vector<Ondo::Data::StudentData> students;
    std::string offLineTime;
    int offLineHour = 0;
};

struct SaveStruct {
    int diamond = 0;
    std::string offLineTime;
    int offLineHour = 0;
    int guideStepId = -1;  // the first guide of a new player; -1: no tutorial (set by the designer)
    std::vector<MapStruct> maps;
};

class InitSaveProductor {
public:
    static constexpr const char* kInitSavePath = "Config/initSaveConfig";

    enum class SceneResult {
        NoEnvironment,  // nothing appended
        Incomplete,     // appended, but a list entry was missing (reported); the file would be unusable
        Appended,
    };

    SaveStruct data;

    // Rebuilds `data` from the shipped initial save. False, with `data` unchanged and the problem
    // logged, when the resource is missing or is no save document.
    bool LoadInitJson();
    // Appends one campus taken from the object "Environment" of the campus scene "scenes/<sceneName>"
    // (id 0, money 1000, locked, nothing built, item levels 0): the designer sets its values
    // afterwards. The layout is read from the scene file, with the game's rules for building, room
    // and item lists, so that the campus's managers need not start. Throws engine::ContentError when
    // the scene or one of its prefabs is missing or broken.
    SceneResult LoadSceneData(const std::string& sceneName);
    // The document the mirror stands for: save-format defaults wherever the mirror has no say.
    Ondo::Data::SaveData BuildInitSave() const;
    // Writes BuildInitSave() as indented JSON to `path` (default: "Config/newInitConfig.json" beside
    // the initial save), creating missing folders. False when the file cannot be written.
    bool SaveInitJson(const std::filesystem::path& path = {});
};
