/*
 * Turns broadcast events into popups on the screen. Init subscribes the handlers and starts a
 * coroutine that builds the preload list ahead of use. A handler takes its popup from GETPopUI,
 * hands the data to the component that implements the matching PopUpData interface, and only then
 * calls showUI, so the popup is filled before it appears. The handlers and the preload share the
 * _popups cache, keyed by template name, so whichever asks first builds the popup and the other
 * finds it.
 */
#include "ui/PopUpManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "startup/ChangeScene.h"
#include "foundation/EventManager.h"
#include "ui/UIConst.h"

using engine::Log;
using engine::ui::UIRoot;

const std::vector<std::string>& PopUpManager::PreloadNames() {
    static const std::vector<std::string> names{
        UIConst::Popup_NewBuilding,  UIConst::Popup_ZhaoMu,
        UIConst::Popup_GuanLi,       UIConst::Popup_Map,
        UIConst::Popup_Schedule,     UIConst::Popup_Task,
        UIConst::Popup_AD,           UIConst::Popup_Setting,
        UIConst::Popup_DoubleIncome, UIConst::Popup_OfflineProfit,
        UIConst::Popup_NightToDay,   UIConst::Popup_ChangeScene,
        UIConst::Popup_CardBag,      UIConst::Popup_CardBox,
        UIConst::Popup_DrawCards,    UIConst::Popup_CardItemMessage,
        UIConst::Popup_Dialog,       UIConst::Popup_SevenLogin,
        UIConst::Popup_Toast,
    };
    return names;
}

// The subscriptions are kept in handlers_ because OnRelease needs them to unsubscribe.
void PopUpManager::Init() {
    auto& ev = EventManager::Get();
    handlers_ = {
        ev.OnShowBuildingUI.Subscribe(this, &PopUpManager::OnShowBuildingUI),
        ev.OnShowRoomUI.Subscribe(this, &PopUpManager::OnShowRoomUI),
        ev.OnPopUI.Subscribe(this, &PopUpManager::OnPopUI),
        ev.OnShowGuanLiUI.Subscribe(this, &PopUpManager::OnShowGuanLiUI),
        ev.OnShowADUI.Subscribe(this, &PopUpManager::OnShowADUI),
        ev.OnShowChangeScene.Subscribe(this, &PopUpManager::OnShowChangeScene),
        ev.OnShowCardItemUI.Subscribe(this, &PopUpManager::OnShowCardItemUI),
        ev.OnShowDrawCardsUI.Subscribe(this, &PopUpManager::OnShowDrawCardsUI),
        ev.OnShowDialog.Subscribe(this, &PopUpManager::OnShowDialog),
        ev.OnShowToast.Subscribe(this, &PopUpManager::OnShowToastUI),
    };
    StartCoroutine(Preload());
}

void PopUpManager::OnRelease() {
    for (auto& h : handlers_) h->Release();
    handlers_.clear();
}

// Builds one popup per frame, which spreads the cost of the templates over the list instead of
// stalling a single frame. A popup already opened by an event is simply found in the cache. The
// result of GETPopUI is not looked at, so IsInit becomes true even when a template is missing.
engine::Routine PopUpManager::Preload() {
    for (const std::string& name : PreloadNames()) {
        GETPopUI(name);
        co_await engine::EndOfFrame{};
    }
    IsInit() = true;
}

// A failed build is not cached, so the next request for that name tries again. The cache key is
// the requested name, not the node's name, which is changed below.
PopUpManager::Popup* PopUpManager::GETPopUI(const std::string& name) {
    if (auto it = _popups.find(name); it != _popups.end()) {
        if (it->second) return it->second.Get();
        _popups.erase(it);  // destroyed behind our back: build it again
    }
    Popup* popup = UIRoot::Of(GetEngine()).CreatePopup(name);
    if (!popup) return nullptr;
    engine::Node* node = popup->GetNode();
    std::string clean = node->Name();
    // Erases each "(Clone)" mark, 7 characters long: "Toast(Clone)" becomes "Toast".
    for (size_t at; (at = clean.find("(Clone)")) != std::string::npos;) clean.erase(at, 7);
    node->SetName(clean);
    BindNotifications(popup);
    _popups[name] = popup;
    return popup;
}

// Called once per built popup, from GETPopUI; calling it again for the same popup would add the
// callbacks twice. The callbacks hold a Ref, so they do nothing once the ChangeScene component is
// gone.
void PopUpManager::BindNotifications(Popup* popup) {
    if (auto* change = popup->GetNode()->GetComponent<ChangeScene>()) {
        engine::Ref<ChangeScene> ref(change);
        popup->onShowStart.push_back([ref] {
            if (ref) ref->OnShowStart();
        });
        popup->onShowFinish.push_back([ref] {
            if (ref) ref->OnShowFinish();
        });
    }
}

// Accepts null, so OnPopUI can pass on the result of GETPopUI unchecked. The depth is set after
// ShowPopup and leaves x and y as they are.
void PopUpManager::showUI(Popup* popup) {
    if (!popup) return;
    UIRoot::Of(GetEngine()).ShowPopup(popup, popup->useQueue, popup->showAnim == Popup::Anim::Instant);
    engine::Node* node = popup->GetNode();
    engine::Vec3 p = node->LocalPosition();
    p.z = -100;
    node->SetLocalPosition(p);
}

// Finds the first live component of the popup that implements I. The interfaces in PopUpData are
// not components themselves, hence the dynamic_cast over the component list; null means the popup
// takes no such data.
template <class I>
I* PopUpManager::Receiver(Popup* popup) {
    for (auto& c : popup->GetNode()->Components())
        if (auto* r = dynamic_cast<I*>(c.get()); r && !c->IsDestroyed()) return r;
    return nullptr;
}

void PopUpManager::SetUI(const std::vector<int>& properties, Popup* popup) {
    if (!popup) return;
    size_t n = properties.size();
    if (n < 1 || n > 3) return;
    engine::Node* group = popup->GetNode()->Find("Container/Content/propertyGroup/property");
    if (!group) {
        Log::Warning("{} 缺少 Container/Content/propertyGroup/property", popup->GetNode()->Name());
        return;
    }
    // With two ids, slots 0 and 1 are switched on and filled, and slot 2 is hidden. Slots are
    // switched on again each time because an earlier call with fewer ids may have hidden them.
    for (size_t k = 0; k < 3; ++k) {
        engine::Node* slot = group->GetChild(k);
        if (!slot) continue;
        if (k >= n) {
            slot->SetActive(false);
            continue;
        }
        slot->SetActive(true);
        if (auto* icon = slot->GetComponentInChildren<engine::ui::Image>(true)) {
            icon->sprite = fmt::format("Image/property/{0}", properties[k]);
            icon->SetNativeSize();
        }
        if (auto* label = slot->GetComponentInChildren<engine::ui::Label>(true))
            label->text = GetPropertyName(properties[k]);
    }
}

// Valid indices are 0 to 5, so 3 gives "健康值"; anything outside gives an empty text.
std::string PopUpManager::GetPropertyName(int index) {
    static const char* const names[] = {"清洁度", "饱食度", "心情值", "健康值", "学业值", "学生数"};
    return index >= 0 && index < 6 ? names[index] : "";
}

// The popup stays shut only when a receiver refuses the building. Without a receiver it is shown
// as it stands.
void PopUpManager::OnShowBuildingUI(Constant::BuildingID bId, int bIdx) {
    Popup* p = GETPopUI(UIConst::Popup_NewBuilding);
    if (!p) return;
    if (auto* r = Receiver<PopUpData::IBuildPopup>(p); r && !r->ShowBuilding(bId, bIdx)) return;
    showUI(p);
}

// Rooms share the popup of the buildings; ShowRoom instead of ShowBuilding selects what it offers.
void PopUpManager::OnShowRoomUI(Constant::BuildingID bId, int bIdx, int rIdx) {
    Popup* p = GETPopUI(UIConst::Popup_NewBuilding);
    if (!p) return;
    if (auto* r = Receiver<PopUpData::IBuildPopup>(p); r && !r->ShowRoom(bId, bIdx, rIdx)) return;
    showUI(p);
}

void PopUpManager::OnPopUI(const std::string& name) {
    showUI(GETPopUI(name));
}

void PopUpManager::OnShowGuanLiUI(int page) {
    Popup* p = GETPopUI(UIConst::Popup_GuanLi);
    if (!p) return;
    if (auto* r = Receiver<PopUpData::IPagePopup>(p)) r->SetPage(page);
    showUI(p);
}

void PopUpManager::OnShowADUI(int page) {
    Popup* p = GETPopUI(UIConst::Popup_AD);
    if (!p) return;
    if (auto* r = Receiver<PopUpData::IPagePopup>(p)) r->SetPage(page);
    showUI(p);
}

void PopUpManager::OnShowChangeScene(Constant::MapID mapId) {
    Popup* p = GETPopUI(UIConst::Popup_ChangeScene);
    if (!p) return;
    // A second request while a switch runs would retarget the load half-way.
    if (p->IsShowing()) {
        Log::Warning("正在切换校区，忽略切换到{}", static_cast<int>(mapId));
        return;
    }
    // The destination is set before showUI, so it is in place by the time the show notifications
    // reach ChangeScene.
    if (auto* change = p->GetNode()->GetComponent<ChangeScene>()) change->_nextId = mapId;
    showUI(p);
}

// The popup's name comes with the event, so one handler serves any popup that implements
// ICardItemPopup.
void PopUpManager::OnShowCardItemUI(const std::string& name, const std::vector<CardItemStruct>& list) {
    Popup* p = GETPopUI(name);
    if (!p) return;
    if (auto* r = Receiver<PopUpData::ICardItemPopup>(p)) r->ShowCardMessage(list);
    showUI(p);
}

void PopUpManager::OnShowDrawCardsUI(const std::string& name,
                                     const std::vector<Ondo::Data::CardConfig>& list) {
    Popup* p = GETPopUI(name);
    if (!p) return;
    if (auto* r = Receiver<PopUpData::IDrawCardsPopup>(p)) r->OnShow(list);
    showUI(p);
}

void PopUpManager::OnShowDialog(const DialogInfoDomain& info) {
    Popup* p = GETPopUI(UIConst::Popup_Dialog);
    if (!p) return;
    if (auto* r = Receiver<PopUpData::IDialogPopup>(p)) r->Init(info);
    showUI(p);
}

// A popup with its own IToastPopup component decides how to show the text; otherwise the label on
// its "Text" child is written directly. If neither exists, the popup still opens with its
// template's text.
void PopUpManager::OnShowToastUI(const std::string& name, const std::string& text) {
    Popup* p = GETPopUI(name);
    if (!p) return;
    if (auto* r = Receiver<PopUpData::IToastPopup>(p))
        r->OnShow(text);
    else if (engine::Node* t = p->GetNode()->Find("Text"))  // a plain toast: just its text
        if (auto* label = t->GetComponent<engine::ui::Label>()) label->text = text;
    showUI(p);
}
