#pragma once
// Placeholder until cards land: the loading sequence's two calls into the card system.
class CardSystem {
public:
    static void StartTimer() {}
    static void RefreshBoxGetCounts() {}
};
