#pragma once
// An automatic player: it sees what a player sees (money, diamonds, the check steps' prices and
// refusals) and acts only through the player actions, so a refusal here is a refusal on the screen.
// It has no randomness of its own: a seeded game replays the same run.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "actions/PlayerAction.h"
#include "autoplay/BalanceLog.h"
#include "autoplay/Candidates.h"

namespace AutoPlay {

// greedy: the best income per money; missions: what the open missions ask for, else greedy; idle: the
// player who looks in twice a day (with a play plan): collects, claims and buys, never an advert.
enum class Policy { Greedy, Missions, Idle };
enum class Ads { Watch, Never };
std::optional<Policy> ParsePolicy(std::string_view name);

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
    // The popups that were open at some look and are still open now; kept in the log too (call at the
    // end of a session).
    std::vector<std::string> PopupsLeftOpen();

private:
    void OpenBoxes();
    void AnswerPopups();
    void ClaimMissions(double minute);
    // Unlocks and moves to a campus the checks allow; true while it saves money for an unlock.
    bool Campus(double minute);
    void AnswerEvents();
    // Moves from a campus that earns nothing and offers nothing affordable to one that earns, and back
    // once the money it lacked is there.
    void EarnElsewhere(const std::vector<Candidate>& candidates);
    int Choose(const std::vector<Candidate>& candidates);
    void MarkIdleMoney(const std::vector<Candidate>& candidates);
    void Tally(const std::string& key, const Actions::Check& check);

    Policy policy_;
    Ads ads_;
    BalanceLog log_;
    std::map<std::string, Actions::Refusal> lastAnswer_;
    bool affordableToday_ = false;
    bool boughtToday_ = false;
    bool idleMoney_ = false;  // at the last look, money was above every price still on offer
    std::set<std::string> popupsSeen_;
    std::set<int> moved_;  // campuses played on
    std::map<int, float> waitingFor_;  // campus -> the money its cheapest purchase lacked
    bool answeredEvent_ = false;
    float studentWorth_ = 0;
    double lastAffordable_ = 0;
    Constant::MapID lookedOn_ = Constant::MapID::Default;  // the last look (game minute) with a purchase worth making affordable  // the best income per student seen, to value beds on a new campus
    int day_ = 1;
    int looks_ = 0;
    int samples_ = 0;
};

}  // namespace AutoPlay
