#pragma once
// An automatic player: it sees what a player sees (money, diamonds, the check steps' prices and
// refusals) and acts only through the player actions, so a refusal here is a refusal on the screen.
// It has no randomness of its own: a seeded game replays the same run.
#include <map>
#include <string>

#include "actions/PlayerAction.h"
#include "autoplay/BalanceLog.h"

namespace AutoPlay {

enum class Policy { Greedy };
enum class Ads { Watch, Never };

class AutoPlayer {
public:
    AutoPlayer(Policy policy, Ads ads);

    // Called after every frame with the game hours since the run started: one look each game minute,
    // one sample each game hour.
    void Advance(double hours);

    // One look at the game, `minute` game minutes after the run started: open the boxes due, then buy
    // what the policy picks, as long as it finds something.
    void Look(double minute);
    // The hourly figures; also closes a game day (dead end or not) when `hour` crosses a day.
    void Sample(double hour);

    const BalanceLog& Log() const { return log_; }

private:
    void OpenBoxes();
    void Tally(const std::string& key, const Actions::Check& check);

    Policy policy_;
    Ads ads_;
    BalanceLog log_;
    std::map<std::string, Actions::Refusal> lastAnswer_;
    bool affordableToday_ = false;
    bool boughtToday_ = false;
    int day_ = 1;
    int looks_ = 0;
    int samples_ = 0;
};

}  // namespace AutoPlay
