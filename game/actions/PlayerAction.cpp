/*
 * Gives player actions their shared output: a fixed text for a refusal, a log line when a do step
 * is refused, and a purchase report to the network manager. Check::Reason gets its words from
 * RefusalText, so the log and the action file output agree.
 */
#include "actions/PlayerAction.h"

#include "engine/core/Log.h"
#include "foundation/Global.h"
#include "net/NetworkManager.h"
#include "state/GameDataManager.h"

namespace Actions {

std::string_view RefusalText(Refusal refusal) {
    // There is no default case, so a compiler that checks enum switches can point out a refusal
    // added without a text. The views are of string literals and never dangle.
    switch (refusal) {
        case Refusal::None: return "";
        case Refusal::UnknownId: return "unknown id";
        case Refusal::NotBuilt: return "not built";
        case Refusal::Built: return "built";
        case Refusal::NotNext: return "not next";
        case Refusal::TopLevel: return "top level";
        case Refusal::NoFreePost: return "no free post";
        case Refusal::NobodyToDismiss: return "nobody to dismiss";
        case Refusal::TooLittleMoney: return "too little money";
        case Refusal::TooLittleDiamonds: return "too little diamonds";
        case Refusal::DailyLimit: return "daily limit";
        case Refusal::NotReady: return "not ready";
        case Refusal::TooFewStars: return "too few stars";
        case Refusal::Locked: return "locked";
        case Refusal::Unlocked: return "already unlocked";
        case Refusal::Here: return "already here";
        case Refusal::Busy: return "a switch is running";
        case Refusal::NotDone: return "not done";
        case Refusal::NotClaimable: return "award cannot be claimed";
        case Refusal::NoTarget: return "nowhere to go";
        case Refusal::NoEvent: return "no event";
        case Refusal::NotOpen: return "popup not open";
        case Refusal::NothingDue: return "nothing due";
        case Refusal::OtherCampus: return "another campus";
    }
    // Reached just by a value outside the enum.
    return "";
}

void ReportPurchase(Constant::BuildingID bId, int bIdx, int rIdx, int iIdx, int levelType) {
    Managers::LevelData d;
    // The campus is read at call time, so report before the current map changes.
    d.mapId = static_cast<int>(Global::curMapID());
    // The save index is looked up from building id and position together, so no separate position
    // is sent.
    d.buildingId = Ondo::Data::GameDataManager::instance().GetBuildingSaveIdx(bId, bIdx);
    d.roomId = rIdx;
    d.itemId = iIdx;
    d.levelType = levelType;
    d.level = 1;
    Managers::NetworkManager::GetInstance()->PostCustomEvent(d);
}

Check LogRefusal(std::string_view action, const Check& check) {
    if (!check.Ok()) engine::Log::Info("{}: refused: {}", action, check.Reason());
    return check;
}

}  // namespace Actions
