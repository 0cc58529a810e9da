/*
 * Opens the box popup on a click and shows the free box's state, which arrives through
 * OnCardRedPointShow. Awake applies the current time itself, so the button is right before the
 * first event.
 */
#include "cards/CardBoxButton.h"

#include "cards/CardSystem.h"
#include "foundation/EventManager.h"
#include "ui/UIConst.h"
#include "ui/UIFind.h"

void CardBoxButton::Awake() {
    UIFind::Click(GetNode(), "", [] { EventManager::Get().OnPopUI.BroadCastEvent(std::string(UIConst::Popup_CardBox)); });
    listeners_.push_back(EventManager::Get().OnCardRedPointShow.Subscribe(this, &CardBoxButton::OnCardRedPointShow));
    OnCardRedPointShow(CardSystem::BoxFreeTime());
}

void CardBoxButton::OnDestroy() {
    for (auto& l : listeners_) l->Release();
    listeners_.clear();
}

void CardBoxButton::OnCardRedPointShow(const std::string& time) {
    const bool ready = time == "00:00";
    UIFind::Active(GetNode(), "redPoint", ready);
    // Empty and "0" show no text; "12:30" gives a countdown.
    const bool counting = !ready && !time.empty() && time != "0";
    UIFind::Text(GetNode(), "Time", counting ? time + " 免费" : "");
}
