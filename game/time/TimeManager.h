#pragma once
// The game clock: one game minute per 0.5 s of scaled frame time, the school's hourly tick (save,
// student decay, business check, hourly income, doors), the opening and business hours of the
// campus's activities, the time away measured from the saved offline moment, and the music of the
// time of day. Game time only runs while the campus is loaded (Global::IsLoadDone).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/scene/Ref.h"
#include "foundation/Constant.h"
#include "foundation/OrderedMap.h"
#include "foundation/Singleton.h"

namespace engine {
class Node;
}

class TimeManager : public PersistentSingleton<TimeManager> {
    ENGINE_COMPONENT(TimeManager)
public:
    // The activities of a day; the `id` of a schedule row.
    enum class ScheduleType : int {
        Default = 0,
        XiShu = 1,
        BaoDao = 2,
        ShuiJiao = 3,
        ChiFan = 4,
        ShangKe = 5,
        GouWu = 6,
        KuaiDi = 7,
        YiSheng = 8,
        ZiYouHuoDong = 9,
        TiYuHuoDong = 10,
        TuShuGuan = 11
    };
    enum class TimeType : int { Hour = 0, Minute = 1, Second = 2 };

    // A window of whole game hours. 0~24 is the whole day; an end before the start runs past midnight.
    struct Timeline {
        int startTime = 0;
        int endTime = 0;
        bool Contains(int hour) const;
    };

    // A room the doors are set for: its packed uid, its node, and how many roles are inside.
    struct DoorRoom {
        uint32_t uid = 0;
        engine::Node* node = nullptr;
        int RoleNum = 0;
    };
    // Where the main camera stands (x and z on the ground) and its zoom.
    struct CameraPose {
        float x = 0;
        float z = 0;
        float zoom = 0;
    };

    // Ready flag: the schedule of the current campus is built.
    GAME_STATIC(bool, IsInit, false)
    // The first time-away check since start-up has run.
    GAME_STATIC(bool, IsCheckedOffline, false)

    // --- Hooks for parts that do not exist yet; unset, each does nothing ---
    // Decays every registered student by one game hour and re-ranks its wishes (the student roster).
    GAME_STATIC(std::function<void()>, StudentsHourly)
    // Called when the clock is set to another time of day (sleepers may wait on the hour or minute).
    GAME_STATIC(std::function<void()>, ClockSet)
    // Adds the campus's rooms of a room type to `out` (the world registry); unset, no room has a door
    // to move. The clock keeps the list between the hours.
    GAME_STATIC(std::function<void(Constant::RoomType, std::vector<DoorRoom>& out)>, RoomsByType)
    // Sets the "Opening" switch of every animated part below a door node (presentation).
    GAME_STATIC(std::function<void(engine::Node& door, bool opening)>, SetDoorOpening)
    // The main camera's pose; nothing while there is no main camera.
    GAME_STATIC(std::function<std::optional<CameraPose>()>, MainCamera)

    // Name of the door animation switch.
    static constexpr std::string_view Opening = "Opening";
    // Child path of a room's door.
    static constexpr std::string_view DoorPath = "环境/door";

    float timer = 0;
    int minute = 0;
    float preEarn = 0;
    OrderedMap<ScheduleType, Timeline> OpenTimeDic;
    OrderedMap<ScheduleType, std::vector<Timeline>> BusinessTimeDic;

    void Init() override;
    void Update() override;

    // The game hour, 0-23 (-1 before the first hour of a campus never played). Setting it also writes
    // the current campus's saved hour.
    int Hour() const { return _hour; }
    void SetHour(int hour);
    int GetCurrentHour() const { return _hour; }
    // Raised whenever the schedule tables are built again (the answers of the hour change with them).
    uint32_t TablesSerial() const { return _tablesSerial; }
    int GetCurrentMinute() const { return minute; }
    // Frames of `dt` before the one in whose update the minute first passes `past` (0: the next
    // frame), counted at most up to `most`.
    uint64_t FramesPastMinute(int past, float dt, uint64_t most) const;
    void SetHourAndMinute(int hour, int minute);
    Constant::MapID CurMapID() const { return _curMapID; }

    // After a campus scene loads: the campus's schedule (rebuilt when the campus changed), then the
    // time-away check.
    void StartCheckOffline();
    // Waits for the tutorial to start, then advances the clock by the time away.
    engine::Routine CheckOffline();
    // Time since the saved offline moment in whole hours, seconds or (any other type) minutes; 0 for
    // no saved moment and for less than 5 minutes (a clock set back included).
    int GetOfflineTimeToInt(TimeType type);
    // Stores the camera pose and the offline moment, and saves the game.
    void SaveTimeData();
    // Before a campus switch: saves and clears the ready flag.
    void ResetManager();

    // Host application events.
    void OnApplicationPause(bool paused);
    void OnApplicationFocus(bool hasFocus) { OnApplicationPause(!hasFocus); }
    void OnApplicationQuit() { SaveTimeData(); }

    // The hourly income: pays one hour / answers the hour's earnings (dormitory rent plus the fund;
    // sheshi, the facilities' figure, is for display).
    void CheckEarn();
    float GetSumEarn(float& sheshi, float& sushe, float& fund);
    float GetSumEarn();

    // Opens and shuts the room doors by the activities' open hours and who is inside.
    void CheckDoor();

    // Whether the activity's open window, shifted by `delay` hours, contains the current hour.
    bool IsOpenedSchedule(ScheduleType type, int delay = 0) const;
    // Whether one of the activity's business windows contains the current hour (Default: always).
    bool IsBusinessSchedule(ScheduleType type) const;
    // The business of a building's room kind (roomId 0: the building's first room kind). Dormitory
    // rooms are always in business; otherwise the last activity naming the room type decides.
    bool IsBusinessSchedule(Constant::BuildingID buildingID, int roomId) const;
    // The first business window (activities in table order) of an activity naming the room type that
    // contains the current hour; idx is its position in that activity's list, -1 when none.
    bool IsBusiness(Constant::RoomType roomType, int& idx) const;
    bool IsBusiness(Constant::RoomID roomID, int& idx) const;
    bool IsBusiness(const Timeline& timeline) const { return timeline.Contains(_hour); }

    static float GetRealTimeByGameHour(int hour);
    // Debug panel: jumps the clock by whole hours without saving.
    void DebugAddHour(int hour);

private:
    struct Activity {
        ScheduleType type = ScheduleType::Default;
        std::vector<int> impactRoomTypes;
    };

    // Builds both dictionaries for the campus; false (error logged) on a window it cannot read.
    bool BuildTables(Constant::MapID mapID);
    void RunCheckOffline();
    void HourlyTick();
    void StudentsByHour();

    int _hour = 0;
    bool _isAddHour = true;
    engine::RoutineId _checkRoutine = 0;
    Constant::MapID _curMapID = Constant::MapID::Default;
    // The loaded campus's activities in table order.
    std::vector<Activity> _activities;
    // CheckDoor's list of rooms, kept between the hours.
    std::vector<DoorRoom> doorRooms_;
    // Each room's door, found once. A door that still exists is still its room's (it dies with the
    // room), so a room at a reused address never gets another's door; one not found is looked for again.
    std::unordered_map<const engine::Node*, engine::Ref<engine::Node>> doors_;
    engine::Node* DoorOf(engine::Node& room);

    // IsBusiness by room type, for the hour and the tables it was found for.
    struct BusinessAnswer {
        int hour = -1;
        uint32_t tables = 0;
        bool open = false;
        int idx = -1;
    };
    bool FindBusiness(Constant::RoomType roomType, int& idx) const;
    mutable std::array<BusinessAnswer, 16> _businessAnswers{};
    uint32_t _tablesSerial = 1;
};
