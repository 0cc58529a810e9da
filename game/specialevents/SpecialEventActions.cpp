#include "specialevents/SpecialEventActions.h"

#include "specialevents/SpecialEventManager.h"
#include "ui/PopUpManager.h"
#include "ui/UIConst.h"

namespace Actions {

namespace {

using Run = Managers::Data::SpecialEventRunState;

engine::ui::Popup* DialogPopup() {
    if (!PopUpManager::HasInstance()) return nullptr;
    auto& popups = PopUpManager::GetInstance()->_popups;
    auto it = popups.find(UIConst::Popup_Dialog);
    return it != popups.end() ? it->second.Get() : nullptr;
}

}  // namespace

ActionResult CanTapEventMark() {
    const auto& se = SpecialEventManager::instance();
    if (!se._curSpecial || se.State != Run::Running) return ActionResult::Refuse("没有进行中的特殊事件");
    return ActionResult::Allow();
}

ActionResult TapEventMark() {
    ActionResult check = LogRefusal("TapEventMark", CanTapEventMark());
    if (check) SpecialEventManager::instance().NextStep(true);
    return check;
}

ActionResult CanAnswerEvent(bool advert) {
    const auto& se = SpecialEventManager::instance();
    if (se.State == Run::Running && se._curSpecial) return advert ? ActionResult::Refuse("事件还没有结果") : ActionResult::Allow();
    if (se.State != Run::Wait || !se._curSpecial) return ActionResult::Refuse("没有等待回答的特殊事件");
    if (advert) {
        const engine::ui::Popup* pop = DialogPopup();
        if (!pop || !pop->IsShowing()) return ActionResult::Refuse("结果弹窗没有打开");
    }
    return ActionResult::Allow();
}

ActionResult AnswerEvent(bool advert) {
    auto& se = SpecialEventManager::instance();
    if (se.State == Run::Running && se._curSpecial && !TapEventMark()) return ActionResult::Refuse("无法点击事件");
    ActionResult check = LogRefusal("AnswerEvent", CanAnswerEvent(advert));
    if (!check) return check;
    if (advert)
        se.AdCallBack(DialogPopup());
    else
        se.OkCallBack(DialogPopup());
    return check;
}

}  // namespace Actions
