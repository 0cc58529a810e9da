/*
 * Steps the engine frame by frame and checks what that does to the game clock: minutes, the hour's
 * rollover, the hourly tick, and the day, night and music signals. The tests set an hour and
 * minute, run frames, then read the clock, the campus data or the calls recorded through hooks and
 * events. `timer` holds the part of a minute already gone, so tests that count on exact frames set
 * it first.
 */
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "foundation/EventManager.h"
#include "foundation/Global.h"
#include "game/time/TimeFixture.h"

namespace {

using time_test::TimeTest;
using TimeClock = TimeTest;

// Half a second makes a minute, so 120 frames of 0.25 s are 30 s, 60 minutes, and 10:00 becomes
// 11:00. A 1.2 s frame has room for two minutes but may add just one. One rollover from hour -1
// gives 0, as it does from 23.
TEST_F(TimeClock, OneMinutePerHalfSecondAndAtMostOnePerFrame) {
    struct Case {
        const char* name;
        int hour, minute;
        float dt;
        int frames;
        int wantHour, wantMinute;
    } cases[] = {
        {"30 s of play is one game hour", 10, 0, 0.25f, 120, 11, 0},
        {"a 1.2 s frame is still one minute", 10, 0, 1.2f, 1, 10, 1},
        {"a short frame adds nothing", 10, 0, 0.25f, 1, 10, 0},
        {"past 23:59 comes hour 0", 23, 59, 0.5f, 1, 0, 0},
        {"a campus never played starts its first hour at 0", -1, 59, 0.5f, 1, 0, 0},
    };
    TimeManager& clock = Clock();
    for (const auto& c : cases) {
        clock.SetHourAndMinute(c.hour, c.minute);
        clock.timer = 0;
        for (int i = 0; i < c.frames; ++i) Engine().Step(c.dt);
        EXPECT_EQ(clock.Hour(), c.wantHour) << c.name;
        EXPECT_EQ(clock.minute, c.wantMinute) << c.name;
        // The campus data must follow even when no hour passes: the second case expects 10 after
        // the first left 11.
        EXPECT_EQ(Data().GetMapData().offLineHour, c.wantHour) << c.name;
    }
}

// A sleeper waiting for a minute is counted the frames the clock's own steps take to pass it.
TEST_F(TimeClock, TheFramesCountedPastAMinuteAreTheFramesTheClockTakes) {
    struct Case {
        const char* name;
        int minute, past;
        float timer, dt;
    } cases[] = {
        {"a quarter hour ahead at 60 frames a second", 15, 30, 0, 1.f / 60},
        {"the next minute, part of it gone", 30, 30, 0.3f, 1.f / 60},
        {"already past: the next frame", 31, 30, 0, 1.f / 60},
        {"in long frames", 10, 30, 0.1f, 0.35f},
    };
    TimeManager& clock = Clock();
    for (const auto& c : cases) {
        clock.SetHourAndMinute(10, c.minute);
        clock.timer = c.timer;
        const uint64_t counted = clock.FramesPastMinute(c.past, c.dt, 100000);
        uint64_t frames = 0;
        // The first step runs before counting, so the frame that passes the minute is left out:
        // from minute 31 with 30 to pass, the count is 0. The limit ends the loop should the clock
        // stand still.
        for (Engine().Step(c.dt); clock.minute <= c.past && frames < 100000; Engine().Step(c.dt)) ++frames;
        EXPECT_EQ(counted, frames) << c.name;
    }
}

TEST_F(TimeClock, StandsStillUntilLoadingIsDone) {
    TimeManager& clock = Clock();
    GameManager::IsInit() = false;
    // From 10:59 a single minute would change both values, so any tick that slipped through would
    // show.
    clock.SetHourAndMinute(10, 59);
    for (int i = 0; i < 10; ++i) Engine().Step(0.5f);
    EXPECT_EQ(clock.Hour(), 10);
    EXPECT_EQ(clock.minute, 59);
}

TEST_F(TimeClock, HourlyTickRunsItsStepsInOrder) {
    TimeManager& clock = Clock();
    std::vector<std::string> steps;
    // A built bedroom with a door, so that the doors step shows.
    engine::Node* room = Engine().CreateNode("bedroom");
    Engine().CreateNode("door", Engine().CreateNode("环境", room));
    const uint32_t bedroom = Global::GetRoomUid(Constant::BuildingID::Dormitory, 0, 0);
    TM::RoomsByType() = [&](Constant::RoomType t, std::vector<TM::DoorRoom>& out) {
        if (t == Constant::RoomType::SuShe) out.push_back({bedroom, room, 0});
    };
    // Hooks, handlers and the log listener write to one list, so the comparison covers the order
    // across them and that each step ran once.
    TM::SetDoorOpening() = [&](engine::Node&, bool) { steps.push_back("door"); };
    TM::StudentsHourly() = [&] {
        // The save is written before the students decay, with the new hour in it.
        steps.push_back(StoredCampus()["offLineHour"] == 11 ? "saved, students" : "students");
    };
    auto& events = EventManager::Get();
    events.OnCheckBusiness.AddEventHandler(FHandler<>::Make(this, "b", [&] { steps.push_back("business"); }));
    events.OnShowEarnUI.AddEventHandler(FHandler<float, const std::string&>::Make(
        this, "e", [&](float, const std::string& des) { steps.push_back("earn " + des); }));
    // The listener refers to the local `steps`, so the previous one goes back right after the
    // step.
    engine::Log::Listener previous = engine::Log::SetListener([&](engine::LogLevel, std::string_view line) {
        if (line == "当前时间 hour:11") steps.push_back("log");
    });

    clock.SetHourAndMinute(10, 59);
    clock.timer = 0;
    const float money = Data().GetMoney();
    Engine().Step(0.5f);
    engine::Log::SetListener(std::move(previous));

    const std::vector<std::string> want = {"saved, students", "business", "earn 学校收入",
                                           "earn 工资成本",   "door",     "log"};
    EXPECT_EQ(steps, want);
    EXPECT_FLOAT_EQ(Data().GetMoney(), money + 5) << "the bed's hourly rent";
    EXPECT_FLOAT_EQ(clock.preEarn, 5);
}

TEST_F(TimeClock, DayNightBroadcastsAndMusicFollowTheHour) {
    using Music = AudioManager::MusicName;
    struct Case {
        int hour, minute;
        std::optional<bool> nightToDay;  // what OnNightToDay carried in the frame; none when silent
        std::optional<Music> music;      // the tune asked for so far
    } cases[] = {
        {-1, 30, std::nullopt, std::nullopt}, {5, 29, std::nullopt, std::nullopt},
        {5, 30, true, std::nullopt},          {0, 30, true, std::nullopt},
        {6, 49, false, std::nullopt},         {6, 50, false, Music::BaiTian1},
        {12, 50, false, Music::BaiTian2},     {18, 49, false, Music::BaiTian2},
        {18, 59, false, Music::HeiYe},        {13, 55, false, Music::HeiYe},
    };
    TimeManager& clock = Clock();
    std::optional<bool> heard;
    EventManager::Get().OnNightToDay.AddEventHandler(
        FHandler<bool>::Make(this, "n", [&](bool isShow) { heard = isShow; }));
    // The rows depend on their order, because the music carries over: 18:49 still has the tune
    // from 12:50, and 13:55 the one from 18:59. The broadcast is cleared for each row.
    for (const auto& c : cases) {
        clock.SetHourAndMinute(c.hour, c.minute);
        clock.timer = 0;
        heard.reset();
        // 0.01 s is too short to add a minute, so the frame acts on exactly the time set above.
        Engine().Step(0.01f);
        EXPECT_EQ(heard, c.nightToDay) << c.hour << ":" << c.minute;
        EXPECT_EQ(AudioManager::GetInstance()->CurrentMusic(), c.music) << c.hour << ":" << c.minute;
    }
}

}  // namespace
