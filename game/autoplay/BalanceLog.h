#pragma once
// What an automatic run met, for the balance report: purchases, refusals, dead ends and the hourly
// figures of money, income, students and beds.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace AutoPlay {

struct Purchase {
    double minute = 0;  // game minutes after the run started
    std::string kind;
    std::string key;
    float price = 0;
    int building = -1;  // the building's id
};

struct Sample {
    double hour = 0;
    float money = 0;
    int diamonds = 0;
    float income = 0;  // the hourly income the top bar shows
    int students = 0;
    int beds = 0;
    float stars = 0;        // over every campus, as the campus panel counts them
    int cardLevels = 0;     // the owned cards' levels added up
    int missionsClaimed = 0;  // so far
    int eventsMet = 0;        // special events ended so far
    int campus = 1;
    bool moneyIdle = false;  // money above every price still on offer: nothing to spend it on
};

// One offline-profit popup answered at a restart.
struct OfflinePay {
    double hour = 0;  // game hours of play before it
    int awaySeconds = 0;
    int paidSeconds = 0;
    bool capped = false;
    float amount = 0;  // doubled when an advert paid it
};

struct BalanceLog {
    std::vector<Purchase> purchases;
    // Each refusal reason with the times a purchase met it (a purchase counts again once its answer
    // changed in between).
    std::map<std::string, int> refusals;
    // Do steps that refused what their check step had just allowed: the two disagree.
    std::vector<std::string> disagreements;
    std::vector<int> deadEndDays;  // game days with nothing affordable and nothing bought
    std::vector<Sample> samples;
    std::optional<double> campusUnlockHour;
    std::vector<double> missionMinutes;  // when each mission was claimed
    // When an item kind (by id) first met "top level": nothing more to buy for it.
    std::map<int, double> topLevelMinute;
    std::vector<OfflinePay> offline;
    // Per campus, the longest stretch (game minutes) with no purchase worth making affordable.
    std::map<int, double> longestUnaffordableMinutes;
    std::vector<std::string> popupsLeftOpen;
    int boxesOpened = 0;
    int advertsWatched = 0;
    int eventsMet = 0;  // special events answered
    float lowestMoney = 0;
    double hours = 0;  // length of the run

    std::optional<double> FirstPurchaseMinute() const {
        if (purchases.empty()) return std::nullopt;
        return purchases.front().minute;
    }
    // The first purchase of each building id, in game minutes.
    std::map<int, double> FirstBuildingMinute() const {
        std::map<int, double> out;
        for (const auto& p : purchases)
            if (p.kind == "building") out.try_emplace(p.building, p.minute);
        return out;
    }
    int MoneyIdleHours() const {
        int n = 0;
        for (const auto& s : samples) n += s.moneyIdle;
        return n;
    }
    std::map<std::string, int> PurchasesByKind() const {
        std::map<std::string, int> out;
        for (const auto& p : purchases) ++out[p.kind];
        return out;
    }
};

}  // namespace AutoPlay
