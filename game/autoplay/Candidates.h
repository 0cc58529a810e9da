#pragma once
// What an automatic player may buy on the current campus: every building, next room, item level and
// free staff post, each with its check step's answer and an estimate of the hourly income it adds.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "actions/PlayerAction.h"

namespace AutoPlay {

struct Candidate {
    std::string kind;  // "building", "room", "item", "staff"
    std::string key;   // "BuildRoom building=2 index=0 room=1", as the action file names it
    Actions::Check check;
    // Money per game hour the purchase is expected to add. An item level adds its table price over the
    // level below; a room or building adds the level-1 prices of its items, and a bed the income per student for each
    // student it takes in (the price of those levels is
    // counted in `outlay`); a hire adds its share of the income of the items it works at.
    float gain = 0;
    float outlay = 0;  // the whole money the gain needs: check price plus any purchases that must follow
    std::function<Actions::Check()> run;  // the action's do step
    // What it buys, by table id (-1 where it does not apply), for matching missions and first times.
    int building = -1, room = -1, item = -1, role = -1;

    float Ratio() const { return gain / std::max(outlay, 1.f); }
};

// The purchases of the current campus in save order (buildings, their rooms, items, then staff).
// `studentWorth` values a bed while the campus has no students yet (a new campus): the income per
// student the player has seen before.
std::vector<Candidate> ListPurchases(float studentWorth = 0);

// The purchase with the best income per money among those refused only for want of money or allowed
// (a hire whose wages exceed what it serves adds nothing and is never picked). When the best is short
// of money but within an hour's income, the player saves for it (answers -1); otherwise it takes the
// best allowed one (-1 when none is).
int ChooseGreedy(const std::vector<Candidate>& candidates, float money = 0, float incomePerHour = 0);

// What an open mission asks to buy, by table id (-1: any).
struct MissionTarget {
    std::string kind;  // "building", "room", "item", "staff"
    int building = -1, room = -1, item = -1, role = -1;
    bool Matches(const Candidate& c) const;
};
// The open missions' purchases, in panel order.
std::vector<MissionTarget> OpenMissionTargets();
// The first purchase a mission asks for that the checks allow; -1 to save for one within an hour's
// income; nullopt when no mission points at anything (the caller then plays greedy).
std::optional<int> ChooseForMissions(const std::vector<Candidate>& candidates,
                                     const std::vector<MissionTarget>& targets, float money = 0,
                                     float incomePerHour = 0);

}  // namespace AutoPlay
