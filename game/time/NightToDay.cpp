/*
 * Offers an advert that pays income and, during the night before 5:55, moves the clock on to 5:55.
 * OnShow works out the amount and getData receives, keeps and displays it. The button goes through
 * Actions::SkipNight, while WatchAd starts the advert, whose answer lands in WatchSuccess or
 * WatchFailed; both end in OnClose unless the answer came too late to pay. adAsked_ ties an answer
 * to the showing that asked for it.
 */
#include "time/NightToDay.h"

#include "ads/AdManager.h"
#include "ads/NativeBridgeManager.h"
#include "cards/CardSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "foundation/EventManager.h"
#include "guide/GuideManager.h"
#include "presentation/AudioManager.h"
#include "presentation/EffectManager.h"
#include "state/GameDataManager.h"
#include "time/TimeManager.h"
#include "time/TimeMoneyActions.h"
#include "ui/UIFind.h"
#include "ui/UIFormat.h"

namespace ui = engine::ui;
using Ondo::Data::GameDataManager;

void NightToDay::Awake() {
    engine::Node* n = GetNode();
    money = UIFind::Get<ui::Label>(n, "Panel/Reward/money");
    adBtn = UIFind::Get<ui::Button>(n, "Panel/adBtn");
    // The close and show callbacks test this reference before using the component, as the widgets
    // holding them may call later.
    engine::Ref<NightToDay> self(this);
    if (adBtn) adBtn->AddListener([] { Actions::SkipNight(); });
    UIFind::Click(n, "Panel/Close", [self] {
        if (self) self->OnClose();
    });
    if (auto* popup = n->GetComponent<ui::Popup>())
        popup->onShowStart.push_back([self] {
            if (self) self->OnShow();
        });
    // This handler captures plain this, so OnDestroy has to release the subscription.
    AdEvent = EventManager::Get().OnAdLoaded.Subscribe(
        FHandler<bool>::Make(this, "NightToDay.OnAdLoaded", [this](bool on) {
            if (adBtn) adBtn->interactable = on;
        }));
}

void NightToDay::OnDestroy() {
    if (AdEvent) AdEvent->Release();
    AdEvent.reset();
}

bool NightToDay::IsOpen() const {
    auto* popup = GetNode()->GetComponent<ui::Popup>();
    return popup && popup->IsShowing();
}

bool NightToDay::CanWatch() const {
    return IsOpen() && !adAsked_;
}

// Hours 0 to 4 pass, and hour 5 up to minute 54. 5:55 and 23:10 do not, as setting 5:55 then would
// turn the clock back; a negative hour is rejected too.
bool NightToDay::MovesClock(int hour, int minute) {
    return hour >= 0 && (hour < kDayHour || (hour == kDayHour && minute < kDayMinute));
}

void NightToDay::OnShow() {
    // A new showing starts without a pending advert, so an answer left from an earlier one finds
    // the flag down.
    adAsked_ = false;
    const float a = static_cast<float>(GameDataManager::instance().GetAdIncome(false)) *
                    CardSystem::GetInCome(CardSystem::CardInComeType::AD, 4);
    // The amount comes back through getData, and failure forwards there as well, so either answer
    // fills the label. Without a network manager the local amount is used directly.
    if (Managers::NetworkManager::HasInstance())
        Managers::NetworkManager::GetInstance()->PostGetGameData(kAdLocation, a, this);
    else
        getData(a);
    if (adBtn) adBtn->interactable = NativeBridgeManager::IsReady();
}

void NightToDay::getData(float value) {
    // WatchSuccess pays this same value, which keeps the payout in line with the label apart from
    // rounding.
    _income = value;
    if (money) money->text = "+" + UIFormat::OneDecimal(value);
}

void NightToDay::WatchAd() {
    // While the guide runs, a press just hides the popup: no advert, no clock change and no pay.
    if (GuideManager::IsRunning()) {
        if (auto* popup = GetNode()->GetComponent<ui::Popup>()) popup->Hide();
        return;
    }
    if (adAsked_) return;
    // Raised before ShowRewardAd so that an answer given inside the call is accepted; it also
    // blocks a second press.
    adAsked_ = true;
    if (adBtn) adBtn->interactable = false;
    auto* ads = Managers::AdManager::GetInstance();
    ads->ShowRewardAd(this);
    // No advert to play: no answer comes, so the press is not spent.
    if (!ads->_isWaitAd) {
        adAsked_ = false;
        if (adBtn) adBtn->interactable = NativeBridgeManager::IsReady();
    }
}

void NightToDay::WatchSuccess(int plf, const std::string& codeId, int type) {
    if (Managers::NetworkManager::HasInstance())
        Managers::NetworkManager::GetInstance()->PostAD(kAdLocation, type, 1, 0, plf, codeId);
    // IsOpen has to be read here, before OnClose hides the popup.
    const bool current = adAsked_ && IsOpen();
    adAsked_ = false;
    if (!current) {
        engine::Log::Warning("NightToDay 广告回调时弹窗已关闭，不发奖励");
        return;
    }
    if (TimeManager::HasInstance()) {
        auto* tm = TimeManager::GetInstance();
        // At 2:30 the clock jumps to 5:55; at 7:00 it stays, and the income below is still paid.
        if (MovesClock(tm->GetCurrentHour(), tm->GetCurrentMinute()))
            tm->SetHourAndMinute(kDayHour, kDayMinute);
    }
    if (AudioManager::HasInstance())
        AudioManager::GetInstance()->PlaySound(AudioNames::SoundName::LingQuJiangLi,
                                               adBtn ? adBtn->GetNode() : nullptr, false, false);
    // Copied because the payment runs from the effect's callback, when _income may hold another
    // showing's amount or the component may be gone.
    const float income = _income;
    auto pay = [income] { GameDataManager::instance().AddMoney(income); };
    if (EffectManager::HasInstance())
        EffectManager::GetInstance()->PlayParticle(EffectManager::ParticleName::UIMoney, pay);
    else
        pay();
    OnClose();
}

void NightToDay::WatchFailed(int opt, int errorCode, int plf, const std::string& codeId) {
    adAsked_ = false;
    if (Managers::NetworkManager::HasInstance())
        Managers::NetworkManager::GetInstance()->PostAD(kAdLocation, 1, opt, errorCode, plf, codeId);
    OnClose();
}

// Tells listeners that the offer is over before hiding the popup; shared by the close button and
// both advert answers.
void NightToDay::OnClose() {
    EventManager::Get().OnNightToDay.BroadCastEvent(false);
    if (auto* popup = GetNode()->GetComponent<ui::Popup>()) popup->Hide();
}
