/*
 * Lets the player's special-event actions be checked first and then carried out on
 * SpecialEventManager. Each Can function only reads the manager's state and names a refusal; its
 * partner logs the refusal or acts. A tap moves a running event to Wait, and an answer then goes
 * to the OK or the advert callback.
 */
#include "specialevents/SpecialEventActions.h"

#include "actions/ActionRegistry.h"
#include "specialevents/SpecialEventManager.h"
#include "ui/PopUpManager.h"
#include "ui/UIConst.h"

namespace Actions {

namespace {

using Run = Managers::Data::SpecialEventRunState;

// Null when there is no popup manager or it holds no dialog entry.
engine::ui::Popup* DialogPopup() {
    if (!PopUpManager::HasInstance()) return nullptr;
    auto& popups = PopUpManager::GetInstance()->_popups;
    auto it = popups.find(UIConst::Popup_Dialog);
    return it != popups.end() ? it->second.Get() : nullptr;
}

}  // namespace

Actions::Check CanTapEventMark() {
    const auto& se = SpecialEventManager::instance();
    if (!se._curSpecial || se.State != Run::Running) return Actions::Check::Refuse(Actions::Refusal::NoEvent);
    return Actions::Check::Allow();
}

Actions::Check TapEventMark() {
    Actions::Check check = Actions::LogRefusal("TapEventMark", CanTapEventMark());
    if (check.Ok()) SpecialEventManager::instance().NextStep(true);
    return check;
}

Actions::Check CanAnswerEvent(bool advert) {
    const auto& se = SpecialEventManager::instance();
    // An OK is allowed while the event runs because AnswerEvent taps the mark first.
    if (se.State == Run::Running && se._curSpecial) return advert ? Actions::Check::Refuse(Actions::Refusal::NotReady) : Actions::Check::Allow();
    if (se.State != Run::Wait || !se._curSpecial) return Actions::Check::Refuse(Actions::Refusal::NoEvent);
    if (advert) {
        // An advert answer needs the dialog on screen; an OK does not.
        const engine::ui::Popup* pop = DialogPopup();
        if (!pop || !pop->IsShowing()) return Actions::Check::Refuse(Actions::Refusal::NotOpen);
    }
    return Actions::Check::Allow();
}

Actions::Check AnswerEvent(bool advert) {
    auto& se = SpecialEventManager::instance();
    // The tap leaves State at Wait, so the check below already judges the answer against the
    // finished event.
    if (se.State == Run::Running && se._curSpecial && !TapEventMark().Ok()) return Actions::Check::Refuse(Actions::Refusal::NoEvent);
    Actions::Check check = Actions::LogRefusal("AnswerEvent", CanAnswerEvent(advert));
    if (!check.Ok()) return check;
    if (advert)
        se.AdCallBack(DialogPopup());
    else
        se.OkCallBack(DialogPopup());
    return check;
}

void RegisterEventActions(ActionRegistry& registry) {
    using K = ArgRule::Kind;
    registry.Add({"AnswerEvent", {{"advert", K::Bool}}, [](const ActionArgs& a) {
                      Check c = AnswerEvent(a.Bool("advert"));
                      return Outcome{c, ""};
                  }});
}

}  // namespace Actions
