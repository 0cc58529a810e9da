/*
 * Runs a popup that offers money for an advert, from page data to payout. Deserialize stores
 * widget paths and pages, and Awake resolves the paths and hooks up the buttons, the popup and the
 * advert event. OnShow starts a fresh show record and requests the amount, which getData writes
 * into the page. WatchAd fixes that amount in the record and starts the advert; WatchSuccess then
 * pays and closes, while WatchFailed clears the press for another try. The record in show_ keeps
 * repeated answers from paying twice.
 */
#include "ads/AD.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>

#include "ads/AdManager.h"
#include "ads/AdsHooks.h"
#include "cards/CardSystem.h"
#include "engine/core/ContentError.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "foundation/Constant.h"
#include "foundation/EventManager.h"
#include "guide/GuideManager.h"
#include "startup/LoadingTips.h"
#include "state/GameDataManager.h"

using engine::Log;

// Missing keys become empty strings, and Awake takes an empty path to mean that this popup has no
// such widget.
void AD::Deserialize(const nlohmann::json& f) {
    titlePath_ = f.value("titleText", "");
    desPath_ = f.value("desText", "");
    iconPath_ = f.value("IconImg", "");
    awardPath_ = f.value("awardText", "");
    tipPath_ = f.value("tipText", "");
    watchPath_ = f.value("watchAdText", "");
    refusePath_ = f.value("refuseText", "");
    adBtnPath_ = f.value("adBtn", "");
    refuseBtnPath_ = f.value("refuseBtn", "");
    try {
        for (const auto& d : f.value("Domains", nlohmann::json::array())) {
            AdDomain domain;
            domain.title = d.value("title", "");
            domain.refuseDesc = d.value("refuseDesc", "");
            domain.sp = d.value("sp", "");
            domain.adsType = static_cast<AdsBehaviourTypeEnum>(d.value("adsType", 0));
            for (const auto& desc : d.value("adDescList", nlohmann::json::array()))
                domain.adDescList.push_back(
                    {desc.value("tip", ""), desc.value("desc", ""), desc.value("watchAdDesc", "")});
            Domains.push_back(std::move(domain));
        }
    } catch (const nlohmann::json::exception& e) {
        // A wrongly typed page field surfaces as a content error that names the component and the
        // list.
        throw engine::ContentError("", "AD", "Domains", e.what());
    }
}

void AD::Awake() {
    engine::Node* self = GetNode();
    auto label = [&](const std::string& p) { return p.empty() ? nullptr : FindWidget<engine::ui::Label>(self, p, kTypeName); };
    titleText = label(titlePath_);
    desText = label(desPath_);
    awardText = label(awardPath_);
    tipText = label(tipPath_);
    watchAdText = label(watchPath_);
    refuseText = label(refusePath_);
    if (!iconPath_.empty()) IconImg = FindWidget<engine::ui::Image>(self, iconPath_, kTypeName);
    auto button = [&](const std::string& p) -> engine::ui::Button* {
        if (p.empty()) return nullptr;
        engine::Node* n = self->Find(p);
        auto* b = n ? n->GetComponent<engine::ui::Button>() : nullptr;
        if (!b) Log::Warning("AD 缺少按钮 {}", p);
        return b;
    };
    adBtn = button(adBtnPath_);
    // The callbacks below hold this reference and test it first, since a button, popup or event
    // may call after the component is gone.
    engine::Ref<AD> ref(this);
    if (adBtn) {
        adBtn->interactable = false;
        adBtn->AddListener([ref] {
            if (ref) ref->WatchAd();
        });
    }
    if (auto* refuse = button(refuseBtnPath_))
        refuse->AddListener([ref] {
            if (ref) ref->OnClose();
        });
    if (auto* popup = self->GetComponent<engine::ui::Popup>())
        popup->onShowStart.push_back([ref] {
            if (ref) ref->OnShow();
        });
    // An advert that loads while the popup is open enables the button at once, but not for a page
    // that does not exist.
    AdEvent = EventManager::Get().OnAdLoaded.Subscribe(FHandler<bool>::Make(this, "AD", [ref](bool isLoad) {
        if (ref && ref->adBtn) ref->adBtn->interactable = isLoad && ref->PageValid();
    }));
}

void AD::OnDestroy() {
    if (AdEvent) AdEvent->Release();
    AdEvent.reset();
}

// Rounded before formatting: 0.25 becomes 2.5 tenths, then 2, giving "+0.2", while 0.75 becomes
// 7.5, then 8, giving "+0.8".
std::string AD::AwardText(float value) {
    const double tenths = std::nearbyint(static_cast<double>(value) * 10.0);
    return fmt::format("+{:.1f}", tenths / 10.0);
}

int AD::GetType() const {
    return TypeOfPage(_page);
}

// Takes the page as an argument so that advert reports can use the page of the running show even
// if SetPage has moved _page since.
int AD::TypeOfPage(int page) const {
    if (page < 0 || page >= static_cast<int>(Domains.size())) return -1;
    switch (Domains[page].adsType) {
        case AdsBehaviourTypeEnum::Car: return 2;
        case AdsBehaviourTypeEnum::Helicopter: return 3;
        case AdsBehaviourTypeEnum::Schoolmaster: return 4;
        default: return -1;
    }
}

void AD::OnShow() {
    // Clears the press, payment and close marks of the last show; without this a popup that had
    // paid once could not be pressed or paid again.
    show_ = Show{};
    show_.page = _page;
    if (!PageValid()) {
        Log::Warning("AD 页 {} 不存在 (共 {} 页)", _page, Domains.size());
        if (adBtn) adBtn->interactable = false;
        return;
    }
    // The tutorial pays without an advert, so its button works with none loaded.
    if (adBtn)
        adBtn->interactable = Managers::AdManager::GetInstance()->IsRewardLoaded() || GuideManager::IsRunning();
    const AdDomain& d = Domains[_page];
    if (titleText) titleText->text = d.title;
    if (IconImg) IconImg->sprite = d.sp;
    if (refuseText) refuseText->text = d.refuseDesc;
    if (d.adDescList.empty()) return;
    auto& random = GetEngine().GetRandom();
    // Kept in curDesc so that the tip, the text and the button label come from the same random
    // pick.
    curDesc = d.adDescList[random.Range(0, static_cast<int>(d.adDescList.size()))];
    if (tipText) tipText->text = curDesc.tip;
    if (desText) desText->text = curDesc.desc;
    if (watchAdText) watchAdText->text = curDesc.watchAdDesc;
    // The first-login flag goes into the income lookup here, and OnClose clears it for later
    // shows. The answer comes back through getData, or through failure, which forwards to it.
    const float value =
        CardSystem::GetInCome(CardSystem::CardInComeType::AD, static_cast<int>(d.adsType)) *
        static_cast<float>(Ondo::Data::GameDataManager::instance().GetAdIncome(Constant::Config::isFirstLogin()));
    Managers::NetworkManager::GetInstance()->PostGetGameData(GetType(), value, this);
}

void AD::getData(float value) {
    if (!PageValid()) return;
    if (awardText) awardText->text = AwardText(value);
    AdDomain copy = Domains[_page];
    copy.awardValue = value;
    Domains[_page] = std::move(copy);
}

void AD::WatchAd() {
    // One press per show: the amount is fixed now, whatever the page shows later.
    if (show_.pressedValue || show_.closed || !PageValid() || show_.page != _page) return;
    // Copied before the advert starts, so the answer finds a press to pay and a later getData
    // cannot change the amount.
    show_.pressedValue = Domains[_page].awardValue;
    if (!GuideManager::IsRunning()) {
        Managers::AdManager::GetInstance()->ShowRewardAd(this);
        // No advert ready: no answer will come, so the press is not spent.
        if (!Managers::AdManager::GetInstance()->_isWaitAd) show_.pressedValue.reset();
        return;
    }
    // The tutorial's free reward: no advert, nothing reported.
    Pay(*show_.pressedValue);
    OnClose();
}

bool AD::Pay(float value) {
    if (show_.paid) {
        Log::Warning("AD 重复的广告奖励, 忽略");
        return false;
    }
    // Marked before the effect starts, so a repeat is refused even while the money still waits on
    // the particle callback.
    show_.paid = true;
    AdsHooks::PlayMoneyParticle([value] { Ondo::Data::GameDataManager::instance().AddMoney(value); });
    return true;
}

void AD::WatchSuccess(int plf, const std::string& codeId, int type) {
    // No amount is fixed when, for instance, the popup was shown again before the answer came,
    // because OnShow resets the record.
    if (!show_.pressedValue) {
        Log::Warning("AD 没有按下的广告奖励, 忽略");
        return;
    }
    AdsHooks::PlaySound("LingQuJiangLi", adBtn ? adBtn->GetNode() : nullptr);
    if (!Pay(*show_.pressedValue)) return;
    Managers::NetworkManager::GetInstance()->PostAD(TypeOfPage(show_.page), type, 1, 0, plf, codeId);
    OnClose();
}

void AD::WatchFailed(int opt, int errorCode, int plf, const std::string& codeId) {
    Managers::NetworkManager::GetInstance()->PostAD(TypeOfPage(show_.page), 1, opt, errorCode, plf, codeId);
    // The popup stays open: the player may try again or refuse.
    show_.pressedValue.reset();
}

void AD::OnClose() {
    if (show_.closed) return;
    // Set before Hide and the broadcast, so a nested or second call returns at once and the close
    // event goes out at most once per show.
    show_.closed = true;
    if (auto* popup = GetNode()->GetComponent<engine::ui::Popup>()) popup->Hide();
    const int page = show_.page;
    if (page >= 0 && page < static_cast<int>(Domains.size()))
        EventManager::Get().OnAdsClose.BroadCastEvent(Domains[page].adsType);
    Constant::Config::isFirstLogin() = false;
}
