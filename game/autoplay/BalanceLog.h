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
};

struct Sample {
    double hour = 0;
    float money = 0;
    int diamonds = 0;
    float income = 0;  // the hourly income the top bar shows
    int students = 0;
    int beds = 0;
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
    int boxesOpened = 0;
    int advertsWatched = 0;
    float lowestMoney = 0;
    double hours = 0;  // length of the run

    std::optional<double> FirstPurchaseMinute() const {
        if (purchases.empty()) return std::nullopt;
        return purchases.front().minute;
    }
    std::map<std::string, int> PurchasesByKind() const {
        std::map<std::string, int> out;
        for (const auto& p : purchases) ++out[p.kind];
        return out;
    }
};

}  // namespace AutoPlay
