/*
 * Checks and carries out two bonus claims, the campus pile tap and the login reward, and registers
 * both as named actions. Each action runs its matching check first and passes the result through
 * LogRefusal, then hands the work to the scene object or popup. Nothing is stored here, so the
 * target is looked up afresh for every check and action.
 */
#include "progression/BonusActions.h"

#include "actions/ActionRegistry.h"
#include "ads/AdManager.h"
#include "engine/Engine.h"
#include "engine/scene/Node.h"
#include "foundation/Game.h"
#include "progression/SevenDayLogin.h"
#include "progression/TapMoney.h"
#include "state/GameDataManager.h"
#include "ui/PopUpManager.h"
#include "ui/UIConst.h"

namespace Actions {

namespace {

Objects::TapMoney* Pile() {
    return Game::Current().Engine().FindObjectOfType<Objects::TapMoney>();
}

// Returns null when there is no popup manager, no such popup or no SevenDayLogin on its node;
// CanClaimLogin turns each of these into NotOpen.
SevenDayLogin* LoginPopup() {
    if (!PopUpManager::HasInstance()) return nullptr;
    auto* popup = PopUpManager::GetInstance()->GETPopUI(UIConst::Popup_SevenLogin);
    return popup ? popup->GetNode()->GetComponent<SevenDayLogin>() : nullptr;
}

}  // namespace

Check CanTapMoney() {
    auto* pile = Pile();
    if (!pile) return Check::Refuse(Refusal::NoTarget);
    if (!pile->_isCanTap) return Check::Refuse(Refusal::NotReady);
    return Check::Allow();
}

Check TapMoney() {
    Check c = LogRefusal("TapMoney", CanTapMoney());
    if (c.Ok()) Pile()->OnTap();
    return c;
}

Check CanClaimLogin(bool advert) {
    auto* popup = LoginPopup();
    if (!popup || !popup->IsOpen()) return Check::Refuse(Refusal::NotOpen);
    if (!popup->CanClaim()) return Check::Refuse(Refusal::NotClaimable);
    // The advert is tested last and only for the advert claim, so a plain claim never depends on
    // one being loaded.
    if (advert && !Managers::AdManager::GetInstance()->IsRewardLoaded())
        return Check::Refuse(Refusal::NotReady);
    return Check::Allow();
}

Check ClaimLogin(bool advert) {
    Check c = LogRefusal("ClaimLogin", CanClaimLogin(advert));
    if (!c.Ok()) return c;
    // CanClaimLogin has just found this popup open, so the second lookup needs no null test.
    auto* popup = LoginPopup();
    if (advert)
        popup->WatchAd();
    else
        popup->GetReward(1);
    return c;
}

void RegisterBonusActions(ActionRegistry& registry) {
    using K = ArgRule::Kind;
    registry.Add({"TapMoney", {}, [](const ActionArgs&) { return Outcome{TapMoney(), ""}; }});
    registry.Add({"ClaimLogin", {{"advert", K::Bool}}, [](const ActionArgs& a) {
                      Check c = ClaimLogin(a.Bool("advert"));
                      return Outcome{c, c.Ok() && a.Bool("advert") ? "the reward follows the advert" : ""};
                  }});
}

}  // namespace Actions
