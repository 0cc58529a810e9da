/*
 * Runs the game clock and everything that follows the hour. Update gathers frame time into
 * minutes, and the sixtieth minute triggers the hourly tick, which moves the hour, saves, and then
 * runs students, income and doors. BuildTables loads the campus's activity windows, which the
 * schedule queries compare with _hour, so it has to run before their answers mean anything. After
 * a campus load or a return from the background, a routine adds the time away to the saved hour.
 * Pausing, quitting and leaving a campus store the moment from which that time is measured.
 */
#include "time/TimeManager.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <string>

#include "cards/CardSystem.h"
#include "config/ConfigParse.h"
#include "config/GameConfigManager.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/store/Settings.h"
#include "foundation/EventManager.h"
#include "foundation/Global.h"
#include "guide/GuideManager.h"
#include "net/NetworkManager.h"
#include "presentation/AudioManager.h"
#include "state/Economy.h"
#include "state/GameDataManager.h"
#include "state/OfflineTime.h"
#include "time/OfflineClock.h"

using engine::Log;
using Ondo::Data::GameConfigManager;
using Ondo::Data::GameDataManager;
using Music = AudioManager::MusicName;

namespace {

// Shared by Update, FramesPastMinute and GetRealTimeByGameHour, so that prediction and conversion
// agree with the running clock.
constexpr float kMinuteSeconds = Constant::Config::REALSECOND_GAMEMINUTE;

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The background report, sent once the analytics part offers it.
template <class Net>
void PostBackgroundReport(Net& net) {
    // The check works only because Net is a template parameter: for a type without a matching
    // PostGame the call is dropped, whereas in a plain function it would not compile.
    if constexpr (requires { net.PostGame(false, true); }) net.PostGame(false, true);
}

void PlayMusic(Music name, bool isFade) {
    AudioManager::GetInstance()->PlayMusic(name, isFade);
}

}  // namespace

bool TimeManager::Timeline::Contains(int hour) const {
    // Also true for hour -1 of a campus never played, which the range test below would refuse.
    if (startTime == 0 && endTime == 24) return true;
    // The end hour is excluded, so 8 to 20 holds 19 but not 20. Equal hours, such as 8 to 8, hold
    // nothing.
    if (endTime >= startTime) return startTime <= hour && hour < endTime;
    // Past midnight either side is enough: 22 to 6 holds 23 and 5, but not 6.
    return hour >= startTime || hour < endTime;
}

void TimeManager::Init() {
    const Constant::MapID map = Global::curMapID();
    // Until the time-away check runs, the clock goes on from the campus's saved hour; starting from 0
    // would overwrite that hour at the first tick.
    _hour = GameDataManager::instance().GetOfflineHour(map);
    _curMapID = map;
    if (BuildTables(map)) IsInit() = true;
}

// A campus without a schedule counts as built, with empty tables. An unreadable window ends the
// build with false; the rows read before it stay in the tables, and the callers do not raise the
// ready flag.
bool TimeManager::BuildTables(Constant::MapID mapID) {
    OpenTimeDic.clear();
    BusinessTimeDic.clear();
    _activities.clear();
    // Raised before anything can fail, so cached IsBusiness answers from the old tables are
    // dropped even after a broken build.
    ++_tablesSerial;
    const auto* activities = GameConfigManager::instance().MapSchedule.Get(mapID);
    if (!activities) {
        Log::Warning("校区没有作息表: {}", static_cast<int>(mapID));
        return true;
    }
    for (const auto& [id, activity] : *activities) {
        const auto type = static_cast<ScheduleType>(activity.id);
        const auto open = Ondo::Data::ParseHourWindow(activity.openCLoseTime);
        if (!open) {
            Log::Error("作息时间格式错误: {} openCLoseTime \"{}\"", activity.id, activity.openCLoseTime);
            return false;
        }
        OpenTimeDic[type] = Timeline{open->startTime, open->endTime};
        // Creates the entry even when the activity has no business windows; the queries then find
        // an empty list and answer false.
        auto& windows = BusinessTimeDic[type];
        for (const auto& text : activity.businessTime) {
            const auto window = Ondo::Data::ParseHourWindow(text);
            if (!window) {
                Log::Error("作息时间格式错误: {} businessTime \"{}\"", activity.id, text);
                return false;
            }
            windows.push_back(Timeline{window->startTime, window->endTime});
        }
        _activities.push_back(Activity{type, activity.impactRoomTypes});
    }
    return true;
}

void TimeManager::Update() {
    if (!Global::IsLoadDone()) return;
    timer += GetEngine().GetTime().deltaTime;
    if (timer >= kMinuteSeconds) {
        // Keeps the remainder instead of starting from 0, so no time is lost. At most one minute
        // passes per frame; after a long frame the surplus is worked off over the following
        // frames.
        timer -= kMinuteSeconds;
        ++minute;
    }
    if (minute >= 60) HourlyTick();

    if (_hour >= 0) {
        auto& events = EventManager::Get();
        // Sent again on every frame while the condition holds, not once per change: day from hour
        // 6 on, night during minute 30 of the hours 0 to 5. Listeners have to cope with the
        // repeats.
        if (_hour >= 6)
            events.OnNightToDay.BroadCastEvent(false);
        else if (minute == 30)
            events.OnNightToDay.BroadCastEvent(true);
        // Requested on every frame of the last ten minutes of hours 6, 12 and 18, so the change of
        // music comes shortly before 7, 13 and 19.
        if (minute >= 50) {
            if (_hour == 6)
                PlayMusic(Music::BaiTian1, true);
            else if (_hour == 12)
                PlayMusic(Music::BaiTian2, true);
            else if (_hour == 18)
                PlayMusic(Music::HeiYe, true);
        }
    }
    CardSystem::SaveTimeSinceStart();
}

// With timer 0.25, dt 0.125, minute 10 and past 10, the first step reaches 0.375 and the second
// 0.5, which turns the minute, so the answer is 1. The count does not wrap at 60, so past 59 finds
// the frame of the hourly tick. A minute already beyond past gives 0.
uint64_t TimeManager::FramesPastMinute(int past, float dt, uint64_t most) const {
    // The same float steps as Update, so that the counted frame is the one the minute turns in.
    float t = timer;
    int m = minute;
    for (uint64_t frame = 0; frame < most; ++frame) {
        t += dt;
        if (t >= kMinuteSeconds) {
            t -= kMinuteSeconds;
            ++m;
        }
        if (m > past) return frame;
    }
    return most;
}

void TimeManager::HourlyTick() {
    minute = 0;
    // The hour moves first, because the save stores it and the income and door checks below read
    // it. Both 23 and -1 lead to 0.
    SetHour(_hour + 1 > 23 ? 0 : _hour + 1);
    GameDataManager::instance().SaveGame();
    StudentsByHour();
    EventManager::Get().OnCheckBusiness.BroadCastEvent();
    CheckEarn();
    CheckDoor();
    Log::Info("当前时间 hour:{}", _hour);
}

void TimeManager::StudentsByHour() {
    if (const auto& hook = StudentsHourly()) hook();
}

// Only updates the game data; writing it out is left to a later SaveGame.
void TimeManager::SetHour(int hour) {
    _hour = hour;
    GameDataManager::instance().SetOfflineHour(Global::curMapID(), hour);
}

void TimeManager::SetHourAndMinute(int hour, int newMinute) {
    SetHour(hour);
    minute = newMinute;
    // Called after both values are set, so that a listener never sees the new hour with the old
    // minute.
    if (const auto& hook = ClockSet()) hook();
}

// --- Time away ---

void TimeManager::StartCheckOffline() {
    const Constant::MapID map = Global::curMapID();
    // Also after a switch back to the same campus: the switch cleared the flag, and only this sets it.
    if (map != _curMapID || !IsInit()) {
        // The remembered doors belong to the campus being left. On a return to the same campus
        // they may stay, since DoorOf looks again for a door that has gone.
        if (map != _curMapID) doors_.clear();
        _curMapID = map;
        if (BuildTables(map)) IsInit() = true;
    }
    // Has to follow the table build, since the check ends by setting doors from the activity
    // windows.
    RunCheckOffline();
}

void TimeManager::RunCheckOffline() {
    // A check still waiting for the tutorial covers this request too.
    if (_checkRoutine != 0 && GetEngine().Routines().IsRunning(_checkRoutine)) return;
    // The id is not reset when the check ends, which is why the guard above also asks whether the
    // routine is still running.
    _checkRoutine = StartCoroutine(CheckOffline());
}

engine::Routine TimeManager::CheckOffline() {
    while (!GuideManager::IsStart()) co_await engine::WaitForSeconds{0.5f};
    auto& data = GameDataManager::instance();
    const int s = GetOfflineTimeToInt(TimeType::Second);
    // Two game minutes per second away; the remainder keeps the sign, so -1 stays -1 for no time away.
    const int64_t hour =
        (static_cast<int64_t>(data.GetOfflineHour(Global::curMapID())) + 2 * static_cast<int64_t>(s) / 60) %
        24;
    // Saved hour 20 and 600 seconds away give 20 + 1200 / 60 = 40, and 40 % 24 = 16. The minute is
    // left as it was.
    SetHour(static_cast<int>(hour));
    Log::Info("{} + 离线时间为:{}", _hour, s);
    if (data.GetGuideStepId() == 1) SetHour(9);
    // s is also 0 for an absence under five minutes, so a short break brings no popup.
    if (s != 0 && !GuideManager::IsRunning())
        EventManager::Get().OnPopUI.BroadCastEvent(std::string("OfflineProfit"));
    // From here on a pause may store a new offline moment. Earlier, that would overwrite the
    // moment this check still had to measure from.
    IsCheckedOffline() = true;
    CheckDoor();
    PlayMusic(_hour < 7 || _hour > 18 ? Music::HeiYe : Music::BaiTian1, false);
    EventManager::Get().OnCheckBusiness.BroadCastEvent();
}

int TimeManager::GetOfflineTimeToInt(TimeType type) {
    const std::string& stored = GameDataManager::instance().GetOfflineTime();
    if (stored.empty()) {
        Log::Info("第一次登陆，没有保存离线时间");
        return 0;
    }
    // Counted in 64 bits: a moment two millennia back (the debug panel's) must not wrap round.
    const auto away = Ondo::Data::OfflineTime::SecondsSince(stored, Game::Current().Engine().GetClock().Now());
    if (!away) {
        Log::Warning("离线时间无法读取: {}", stored);
        return 0;
    }
    const int64_t s = *away;
    // A clock set back gives a negative number and ends here too.
    if (s < 5 * 60) {
        Log::Info("离线时间少于5分钟，离线了{}秒", s);
        return 0;
    }
    int64_t value = 0;
    // For 9000 seconds: 2 hours, 150 minutes or 9000 seconds, with fractions cut off.
    switch (type) {
        case TimeType::Hour:
            value = s / 3600;
            break;
        case TimeType::Second:
            value = s;
            break;
        default:
            value = s / 60;
            break;
    }
    // As seconds, an absence of more than about 68 years exceeds an int; it is capped instead of
    // wrapping negative.
    return static_cast<int>(std::min<int64_t>(value, INT_MAX));
}

void TimeManager::SaveTimeData() {
    // Without the hook, or without a main camera, the pose stored earlier for this campus stays.
    if (const auto& camera = MainCamera()) {
        if (const auto pose = camera()) {
            auto& settings = Game::Current().Engine().GetSettings();
            const std::string campus(Constant::Name(Global::curMapID()));
            settings.SetFloat("CameraX-" + campus, pose->x);
            settings.SetFloat("CameraZ-" + campus, pose->z);
            settings.SetFloat("CameraZoom-" + campus, pose->zoom);
        }
    }
    auto& data = GameDataManager::instance();
    // Must come before SaveGame, so that the save carries the new moment.
    Managers::OfflineClock::StoreNow();
    data.SaveGame();
}

// Call it while the current map is still the campus being left, because the camera keys are built
// from that map. Clearing the flag makes the next StartCheckOffline rebuild the tables.
void TimeManager::ResetManager() {
    SaveTimeData();
    IsInit() = false;
}

void TimeManager::OnApplicationPause(bool paused) {
    // A pause before the first time-away check stores nothing and falls through to the return
    // below.
    if (paused && IsCheckedOffline()) {
        _isAddHour = false;
        SaveTimeData();
        PostBackgroundReport(*Managers::NetworkManager::GetInstance());
        return;
    }
    // Losing focus and pausing both arrive here, and so do their opposites. The flag lets only the
    // first return after a stored pause start a check, and it starts as true so that a focus event
    // at launch does nothing.
    if (_isAddHour) return;
    _isAddHour = true;
    RunCheckOffline();
}

// --- Hourly income and doors ---

void TimeManager::CheckEarn() {
    // A building counts as open by its first room kind (roomId 0). GetSumEarn passes the same
    // test, so both follow the same hours.
    Economy::CheckEarn(preEarn, [this](Constant::BuildingID id) { return IsBusinessSchedule(id, 0); });
}

float TimeManager::GetSumEarn(float& sheshi, float& sushe, float& fund) {
    return Economy::GetSumEarn(sheshi, sushe, fund,
                               [this](Constant::BuildingID id) { return IsBusinessSchedule(id, 0); });
}

float TimeManager::GetSumEarn() {
    float sheshi = 0, sushe = 0, fund = 0;
    return GetSumEarn(sheshi, sushe, fund);
}

void TimeManager::CheckDoor() {
    const auto& roomsByType = RoomsByType();
    if (!roomsByType) return;
    const auto& setDoor = SetDoorOpening();
    auto& data = GameDataManager::instance();
    // A room type named by several activities is set once per activity; the last one decides.
    for (const Activity& activity : _activities) {
        for (int t : activity.impactRoomTypes) {
            // The hook appends to the list, so rooms of the previous type must be cleared first.
            doorRooms_.clear();
            roomsByType(static_cast<Constant::RoomType>(t), doorRooms_);
            for (const DoorRoom& room : doorRooms_) {
                if (!room.node) continue;
                const auto* building = data.GetBuildingData(room.uid);
                const auto* roomData = data.GetRoomData(room.uid);
                if (!building || building->isBuilt != 1 || !roomData || roomData->isBuilt != 1) continue;
                engine::Node* door = DoorOf(*room.node);
                if (!door) continue;
                // The two shifted windows together widen the opening hours by one at each end: 8
                // to 20 becomes 7 to 19 and 9 to 21, so the door is open from 7 until 21. Anyone
                // inside keeps it open at other hours.
                const bool opening = IsOpenedSchedule(activity.type, -1) ||
                                     IsOpenedSchedule(activity.type, 1) || room.RoleNum > 0;
                if (setDoor) setDoor(*door, opening);
            }
        }
    }
}

engine::Node* TimeManager::DoorOf(engine::Node& room) {
    engine::Ref<engine::Node>& door = doors_[&room];
    // Runs for a new entry, for a door that has been destroyed, and again on each call for a room
    // where none was found.
    if (!door) door = engine::Ref<engine::Node>(room.Find(DoorPath));
    return door.Get();
}

// --- Schedule queries ---

bool TimeManager::IsOpenedSchedule(ScheduleType type, int delay) const {
    const Timeline* window = OpenTimeDic.Get(type);
    if (!window) {
        Log::Warning("作息表中没有该活动: {}", static_cast<int>(type));
        return false;
    }
    // Answered before the shift, since a delay of 1 would turn 0 to 24 into 1 to 25 and shut the
    // activity at hour 0.
    if (window->startTime == 0 && window->endTime == 24) return true;
    const int s = window->startTime + delay;
    const int e = window->endTime + delay;
    if (window->endTime >= window->startTime) return s <= _hour && _hour < e;
    return _hour >= s || _hour < e;
}

bool TimeManager::IsBusinessSchedule(ScheduleType type) const {
    if (type == ScheduleType::Default) return true;
    const auto* windows = BusinessTimeDic.Get(type);
    if (!windows) return false;
    return std::any_of(windows->begin(), windows->end(),
                       [this](const Timeline& w) { return w.Contains(_hour); });
}

// A building or room missing from the configuration is logged and treated as open, because Default
// is always in business.
bool TimeManager::IsBusinessSchedule(Constant::BuildingID buildingID, int roomId) const {
    const auto& config = GameConfigManager::instance();
    if (roomId == 0) {
        const auto* building = config.BuildingConfig.Get(buildingID);
        if (!building || building->roomIds.empty()) {
            Log::Error("没有找到建筑配置: {}", static_cast<int>(buildingID));
            return IsBusinessSchedule(ScheduleType::Default);
        }
        roomId = building->roomIds.front();
    }
    const auto* room = config.RoomConfig.Get(static_cast<Constant::RoomID>(roomId));
    if (!room) {
        Log::Error("没有找到房间配置: {}", roomId);
        return IsBusinessSchedule(ScheduleType::Default);
    }
    if (room->type == static_cast<int>(Constant::RoomType::SuShe)) return true;
    // Stays Default, and so open, when no activity names the room type. IsBusiness by room type
    // differs on both points: it answers false there, and it accepts any naming activity that is
    // open, not just the last.
    ScheduleType governing = ScheduleType::Default;
    for (const Activity& activity : _activities)
        if (Contains(activity.impactRoomTypes, room->type)) governing = activity.type;
    return IsBusinessSchedule(governing);
}

bool TimeManager::IsBusiness(Constant::RoomType roomType, int& idx) const {
    // Asked by every idle student every frame; the answer holds for the hour.
    const auto t = static_cast<size_t>(roomType);
    // Types outside the array, including negative ones, which become huge as size_t, are searched
    // for on each call.
    if (t < _businessAnswers.size()) {
        BusinessAnswer& a = _businessAnswers[t];
        // An unused slot carries tables 0 while the serial starts at 1, so it is not taken for an
        // answer even when the hour is -1.
        if (a.hour != _hour || a.tables != _tablesSerial) {
            a.open = FindBusiness(roomType, a.idx);
            a.hour = _hour;
            a.tables = _tablesSerial;
        }
        idx = a.idx;
        return a.open;
    }
    return FindBusiness(roomType, idx);
}

// With windows 7 to 9, 11 to 13 and 17 to 19 at hour 12, idx is 1. It does not tell which activity
// matched when several name the room type.
bool TimeManager::FindBusiness(Constant::RoomType roomType, int& idx) const {
    for (const Activity& activity : _activities) {
        if (!Contains(activity.impactRoomTypes, static_cast<int>(roomType))) continue;
        const auto* windows = BusinessTimeDic.Get(activity.type);
        if (!windows) continue;
        for (size_t i = 0; i < windows->size(); ++i) {
            if ((*windows)[i].Contains(_hour)) {
                idx = static_cast<int>(i);
                return true;
            }
        }
    }
    idx = -1;
    return false;
}

bool TimeManager::IsBusiness(Constant::RoomID roomID, int& idx) const {
    return IsBusiness(GameConfigManager::instance().GetRoomType(roomID), idx);
}

// At half a second per game minute, 2 hours give 2 * 60 * 0.5 = 60 seconds.
float TimeManager::GetRealTimeByGameHour(int hour) {
    return static_cast<float>(hour) * 60.f * kMinuteSeconds;
}

void TimeManager::DebugAddHour(int hour) {
    minute = 0;
    const int next = _hour + hour;
    // A jump past 23 lands on 0 and does not carry the surplus: 22 plus 5 gives 0.
    SetHour(next > 23 ? 0 : next);
    StudentsByHour();
    CheckEarn();
    CheckDoor();
}
