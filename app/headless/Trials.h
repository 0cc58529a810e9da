#pragma once
// Options of the headless runner for the reliability trials (scripts/trial-kill, scripts/soak,
// scripts/trial-clock); a player never needs them. They watch and interrupt saves, kill the process,
// set the wall clock and report pool sizes and memory.
#include <cstdint>
#include <optional>
#include <string>

namespace CLI {
class App;
}
class Game;

struct TrialOptions {
    bool reportSaves = false;          // "save: begin/committed N HASH" lines, and what the store held
    std::string killInSave;            // "K:E": SIGKILL inside the K-th save, after entry E (-1: at its start)
    int64_t killAtStep = -1;           // SIGKILL after this many frames of play
    std::string clock;                 // the wall clock: "2026-12-24T10:00:00Z" or "@<unix seconds>"
    int64_t clockShift = 0;            // seconds added to the wall clock (the system's or --clock's)
    std::optional<long> utcOffset;     // seconds east of UTC
    bool reportPools = false;          // a line of pool sizes and memory per game day
    bool lvMax = false;                // the campus fully built, every item at its top level, staff hired
};

void AddTrialOptions(CLI::App& app, TrialOptions& options);

// Runs the trial options' part of a headless run. The game exists, nothing is loaded yet.
class TrialRun {
public:
    TrialRun(Game& game, const TrialOptions& options);
    // Before anything reads the save: clock, store report, save watching.
    void BeforeStart();
    // Before the start-up scene, the content checked: the built-up campus.
    void BeforeLoad();
    // Once the loading sequence is done: with a trial clock, the time away the clock measured.
    void AfterLoad();
    // After every frame of play.
    void AfterStep(uint64_t frame);
    // After each game day's line.
    void DayLine(int day);
    // After the run, before the game is destroyed.
    void AtEnd();

private:
    Game& game_;
    TrialOptions options_;
    int saves_ = 0;
    int killSave_ = -1;
    int killEntry_ = -2;
};
