#pragma once
// Placeholder until cards land: the loading sequence's two calls into the card system, and the card
// effect queries answering "no card owned" (multipliers 1, no property bonus, no extra time).
#include "foundation/Constant.h"

class CardSystem {
public:
    enum class CardMainType : int { Property = 0, Income = 1, Cost = 2, Time = 3, Speed = 4 };
    // Income streams.
    enum class CardInComeType : int {
        Fund = 0,
        Admission = 1,
        Graduation = 2,
        OffLine = 3,
        AD = 4,
        Building = 5,
        Map = 6
    };
    enum class CardCostType : int { CreateBuilding = 0, CreateRoom = 1, LvUpItem = 2 };
    enum class CardPropertyAddType : int { Single = 0, Total = 1 };

    struct CardProperty {
        Constant::StudentPropertyName name = Constant::StudentPropertyName::Default;
        float value = 0;
        CardPropertyAddType addType = CardPropertyAddType::Total;
    };

    static void StartTimer() {}
    static void RefreshBoxGetCounts() {}
    // Counts the free box's timer; the clock calls it every frame once loading is done.
    static void SaveTimeSinceStart() {}

    // Placeholders: neutral answers until the card system exists.
    static float GetInCome(CardInComeType type, int type2) { return 1.f; }
    static float GetCost(CardCostType type, int type2) { return 1.f; }
    static CardProperty GetProperty(int roomType) { return {}; }
    static int GetAddOffLineTime() { return 0; }
    static float GetStudentSpeedFactor() { return 1.f; }
};
