/*
 * Turns the offline pay, double income and night skip into checked requests. A Can function
 * answers whether the action is possible, and its partner asks it first, logs a refusal and then
 * works mostly through the popup's own methods. RegisterTimeMoneyActions exposes the three actions
 * by name, so callers by name pass the same checks.
 */
#include "time/TimeMoneyActions.h"

#include "actions/ActionRegistry.h"
#include "time/DoubleIncome.h"
#include "time/DoubleIncomeTimer.h"
#include "time/OfflineIncome.h"
#include "time/NightToDay.h"
#include "time/OfflineProfit.h"
#include "ads/NativeBridgeManager.h"
#include "guide/GuideManager.h"
#include "ui/PopUpManager.h"
#include "ui/UIConst.h"

namespace Actions {

namespace {

template <class T>
T* PopupPart(const char* name) {
    // Null comes back when there is no manager, no such popup, or no T on its node.
    if (!PopUpManager::HasInstance()) return nullptr;
    auto* popup = PopUpManager::GetInstance()->GETPopUI(name);
    return popup ? popup->GetNode()->GetComponent<T>() : nullptr;
}

}  // namespace

Check CanCollectOffline(bool advert) {
    Check c = Managers::OfflineIncome::instance().CanCollect();
    if (!c.Ok() || !advert) return c;
    // Only the advert needs the open popup; plain collection passes without one.
    auto* popup = PopupPart<OfflineProfit>(UIConst::Popup_OfflineProfit);
    if (!popup || !popup->IsOpen()) return Check::Refuse(Refusal::NotOpen);
    return c;
}

Check CollectOffline(bool advert) {
    Check c = LogRefusal("CollectOffline", CanCollectOffline(advert));
    if (!c.Ok()) return c;
    auto* popup = PopupPart<OfflineProfit>(UIConst::Popup_OfflineProfit);
    if (advert) {
        // No null check is needed: CanCollectOffline(true) has just found this popup open.
        popup->WatchAd();
    } else if (popup) {
        popup->OnClose();
    } else if (Managers::OfflineIncome::instance().Collect(false).Ok()) {
        // Without a popup, the login step follows only a Collect that succeeded.
        OfflineProfit::ShowSevenDayLogin();
    }
    return c;
}

Check CanAddDoubleIncome() {
    if (!Managers::DoubleIncomeTimer::HasInstance()) return Check::Refuse(Refusal::NotReady);
    return Managers::DoubleIncomeTimer::GetInstance()->CanAddTime();
}

Check AddDoubleIncome() {
    Check c = LogRefusal("AddDoubleIncome", CanAddDoubleIncome());
    if (!c.Ok()) return c;
    auto* panel = PopupPart<DoubleIncome>(UIConst::Popup_DoubleIncome);
    // The panel must exist even while closed, because WatchAd is called on it.
    if (!panel) return LogRefusal("AddDoubleIncome", Check::Refuse(Refusal::NotOpen));
    if (!panel->IsOpen()) PopUpManager::GetInstance()->OnPopUI(UIConst::Popup_DoubleIncome);
    panel->WatchAd();
    return c;
}

Check CanSkipNight() {
    auto* popup = PopupPart<NightToDay>(UIConst::Popup_NightToDay);
    if (!popup || !popup->CanWatch()) return Check::Refuse(Refusal::NotOpen);
    // During a tutorial step the button only closes the popup.
    if (!GuideManager::IsRunning() && !NativeBridgeManager::IsReady()) return Check::Refuse(Refusal::NotReady);
    return Check::Allow();
}

Check SkipNight() {
    Check c = LogRefusal("SkipNight", CanSkipNight());
    // CanSkipNight has just found the popup, so the pointer is used directly.
    if (c.Ok()) PopupPart<NightToDay>(UIConst::Popup_NightToDay)->WatchAd();
    return c;
}

void RegisterTimeMoneyActions(ActionRegistry& registry) {
    using K = ArgRule::Kind;
    registry.Add({"CollectOffline", {{"advert", K::Bool}}, [](const ActionArgs& a) {
                      return Outcome{CollectOffline(a.Bool("advert")), ""};
                  }});
    registry.Add({"AddDoubleIncome", {}, [](const ActionArgs&) {
                      Check c = AddDoubleIncome();
                      // Success means the advert was requested, hence the note.
                      return Outcome{c, c.Ok() ? "the time follows the advert" : ""};
                  }});
    registry.Add({"SkipNight", {}, [](const ActionArgs&) {
                      Check c = SkipNight();
                      return Outcome{c, c.Ok() ? "the morning follows the advert" : ""};
                  }});
}

}  // namespace Actions
