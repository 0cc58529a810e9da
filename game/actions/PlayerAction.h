#pragma once
// What every player action answers, from its check step (the button's state and price) and from its
// do step (which re-checks before it pays): may it happen, at what price, or why not. A refusal changes
// nothing; the do step logs it.
#include <string>
#include <string_view>

#include "foundation/Constant.h"

namespace Actions {

enum class Refusal {
    None,
    UnknownId,
    NotBuilt,
    Built,
    NotNext,
    TopLevel,
    NoFreePost,
    NobodyToDismiss,
    TooLittleMoney,
    TooLittleDiamonds,
    DailyLimit,
    NotReady,
    TooFewStars,
    Locked,
    Unlocked,
    Here,
    Busy,
    NotDone,
    NotClaimable,
    NoTarget,
    NoEvent,
    NotOpen,
    NothingDue,
    OtherCampus,
};

// "unknown id", "too little money", ... as the action file's output prints them.
std::string_view RefusalText(Refusal refusal);

struct Check {
    Refusal refusal = Refusal::None;
    // Money, or diamonds for a box bought with diamonds; set on refusals too where it is known.
    float price = 0;

    bool Ok() const { return refusal == Refusal::None; }
    std::string_view Reason() const { return RefusalText(refusal); }
    static Check Allow(float price = 0) { return {Refusal::None, price}; }
    static Check Refuse(Refusal refusal, float price = 0) { return {refusal, price}; }
};

// Tells the analytics server of a purchase in the current campus (levelType 2 a building, 3 a room,
// 4 an item level; -1 for the parts that do not apply).
void ReportPurchase(Constant::BuildingID bId, int bIdx, int rIdx, int iIdx, int levelType);

// Logs a refused do step ("<action>: <reason>") and answers the check unchanged.
Check LogRefusal(std::string_view action, const Check& check);

}  // namespace Actions
