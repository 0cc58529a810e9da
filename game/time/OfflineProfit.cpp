/*
 * Shows what the time away has earned and lets the player take it plain or doubled by an advert.
 * Show measures the absence through OfflineIncome and asks the network manager for the final
 * amount; getData then opens that amount for payment. The continue button and a successful advert
 * both end in OfflineIncome's Collect, and when it accepts, the seven-day sign-in popup may
 * follow. pendingDue_ carries the measurement from the request to its answer.
 */
#include "time/OfflineProfit.h"

#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "ads/AdManager.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "foundation/EventManager.h"
#include "foundation/Global.h"
#include "foundation/TimeUtil.h"
#include "state/GameDataManager.h"
#include "time/OfflineIncome.h"
#include "time/TimeManager.h"
#include "ui/UIConst.h"

using engine::Log;
using Managers::OfflineIncome;

namespace {

// Rounds before formatting, with halves going to the even digit under the default rounding mode:
// 12.34 gives 12.3 and 0.25 gives 0.2.
std::string OneDecimal(float v) {
    return fmt::format("{:.1f}", std::nearbyint(static_cast<double>(v) * 10) / 10);
}

}  // namespace

// A missing key leaves the first six texts as they were, while the four domain values fall back to
// the literals here. A key holding something other than a string makes value throw.
void OfflineProfit::Deserialize(const nlohmann::json& f) {
    welcomeStr = f.value("welcomeStr", welcomeStr);
    continueStr = f.value("continueStr", continueStr);
    doubleBtnDescStr = f.value("doubleBtnDescStr", doubleBtnDescStr);
    tribleBtnDescStr = f.value("tribleBtnDescStr", tribleBtnDescStr);
    doubleTipStr = f.value("doubleTipStr", doubleTipStr);
    offlineExcuteTipStr = f.value("offlineExcuteTipStr", offlineExcuteTipStr);
    offlineProfitDomain.tribleProfit = f.value("tribleProfit", std::string("x2"));
    offlineProfitDomain.icon = f.value("icon", std::string("UI/Icon/money"));
    offlineProfitDomain.iconDesc = f.value("iconDesc", std::string("金币"));
    offlineProfitDomain.iconAdd = f.value("iconAdd", std::string("+100%"));
}

engine::ui::Label* OfflineProfit::L(const char* name) const {
    engine::Node* n = GetNode()->Find(name);
    return n ? n->GetComponent<engine::ui::Label>() : nullptr;
}

// Wires the panel once: every further call would add another show callback to the popup and
// replace AdEvent.
void OfflineProfit::Init() {
    auto set = [this](const char* name, const std::string& text) {
        if (auto* l = L(name)) l->text = text;
    };
    set("welcomeText", welcomeStr);
    set("continueBtn/Text", continueStr);
    set("adBtn/doubleBtnDescText", doubleBtnDescStr);
    set("adBtn/tribleBtnDescText", tribleBtnDescStr);
    set("doubleTipText", doubleTipStr);
    set("offlineExcuteTipText", offlineExcuteTipStr);
    Constant::Config::isFirstLogin() = true;
    if (engine::Node* n = GetNode()->Find("adBtn")) adBtn = n->GetComponent<engine::ui::Button>();
    if (adBtn) {
        // Off until Show or the advert-loaded event reports that an advert can be played.
        adBtn->interactable = false;
        adBtn->onClick = {[this] { WatchAd(); }};
    }
    if (engine::Node* n = GetNode()->Find("continueBtn"))
        if (auto* b = n->GetComponent<engine::ui::Button>()) b->onClick = {[this] { OnClose(); }};
    // The handler uses this, hence the release in OnDestroy.
    AdEvent = EventManager::Get().OnAdLoaded.Subscribe(FHandler<bool>::Make(this, "OfflineProfitAd", [this](bool loaded) {
        if (adBtn) adBtn->interactable = loaded;
    }));
    if (auto* popup = GetNode()->GetComponent<engine::ui::Popup>())
        popup->onShowStart.push_back([this] { Show(); });
}

void OfflineProfit::OnDestroy() {
    if (AdEvent) AdEvent->Release();
    AdEvent.reset();
}

bool OfflineProfit::IsOpen() const {
    auto* popup = GetNode()->GetComponent<engine::ui::Popup>();
    return popup && popup->IsShowing();
}

void OfflineProfit::Show() {
    if (adBtn) adBtn->interactable = Managers::AdManager::GetInstance()->IsRewardLoaded();
    // Without the time manager no absence can be measured, so the texts stay as they are and no
    // new amount is requested.
    if (!TimeManager::HasInstance()) return;
    UpdateDomain();
}

void OfflineProfit::UpdateDomain() {
    const OfflineIncome::Due due = OfflineIncome::Compute();
    if (auto* tip = L("offlineTip")) {
        // Example with a one-hour cap: after two hours away the text gives both the two hours and
        // the single hour paid; after 40 minutes it promises the full income.
        if (due.capped)
            tip->text = fmt::format("你已离开{0}，仅获得{1}小时收入", TimeUtil::TimeFormat(due.seconds), due.hours);
        else
            tip->text = "你已离开" + TimeUtil::TimeFormat(due.seconds) + "，获得100%收入";
    }
    if (auto* t = L("offlineTimeText")) t->text = TimeUtil::TimeFormat(due.seconds);
    // Kept before the request goes out, because getData passes it to Open and may be called before
    // PostGetGameData returns.
    pendingDue_ = due;
    Managers::NetworkManager::GetInstance()->PostGetGameData(kAdLocation, due.income, this);
    if (auto* t = L("offlineTipText")) t->text = "在你离开期间，茂茂校长勤恳工作，为你赚得了丰厚收益。";
    if (auto* t = L("adBtn/tribleBtnCountText")) t->text = offlineProfitDomain.tribleProfit;
    if (engine::Node* n = GetNode()->Find("addIcon"))
        if (auto* img = n->GetComponent<engine::ui::Image>()) img->sprite = offlineProfitDomain.icon;
    if (auto* t = L("addIconDesc")) t->text = offlineProfitDomain.iconDesc;
    if (auto* t = L("addIconCount")) t->text = offlineProfitDomain.iconAdd;
    if (auto* t = L("maxTimeTipText")) t->text = fmt::format("最多{0}小时", due.hours);
}

// The answered value, not the locally computed one, becomes payable. Until this runs, the new
// absence cannot be collected.
void OfflineProfit::getData(float value) {
    _offlineIncome = value;
    OfflineIncome::instance().Open(pendingDue_, value);
    if (auto* t = L("offlineProfitText")) t->text = "+" + OneDecimal(value);
    // Matches Collect(true), which pays twice the opened amount.
    if (auto* t = L("doubleEarnText")) t->text = "+" + OneDecimal(value * 2);
}

void OfflineProfit::WatchAd() {
    // Flag and campus are noted before the advert is requested, ready for an answer that comes at
    // once.
    adAsked_ = true;
    adMap_ = Global::curMapID();
    Managers::AdManager::GetInstance()->ShowRewardAd(this);
}

void OfflineProfit::WatchSuccess(int plf, const std::string& codeId, int type) {
    Managers::NetworkManager::GetInstance()->PostAD(kAdLocation, type, 1, 0, plf, codeId);
    // Read before the popup is hidden below, or IsOpen would be false for every answer.
    const bool current = adAsked_ && adMap_ == Global::curMapID() && IsOpen();
    adAsked_ = false;
    // Closed (and paid) while the advert played, or another campus: only the report counts.
    if (!current) {
        Log::Warning("离线收益广告回调时弹窗已关闭，不发奖励");
        return;
    }
    if (auto* popup = GetNode()->GetComponent<engine::ui::Popup>()) popup->Hide();
    // Collect can still refuse, for example when nothing is pending, and then no sign-in popup
    // follows.
    if (OfflineIncome::instance().Collect(true).Ok()) ShowSevenDayLogin();
}

// The popup stays open and the amount stays pending, so the player can try again or take the plain
// income.
void OfflineProfit::WatchFailed(int opt, int errorCode, int plf, const std::string& codeId) {
    adAsked_ = false;
    Managers::NetworkManager::GetInstance()->PostAD(kAdLocation, 1, opt, errorCode, plf, codeId);
}

// Closing is collecting: the popup goes away in any case, but a repeated press finds nothing
// pending, so it neither pays again nor brings up the sign-in popup.
void OfflineProfit::OnClose() {
    if (auto* popup = GetNode()->GetComponent<engine::ui::Popup>()) popup->Hide();
    if (Actions::LogRefusal("CollectOffline", OfflineIncome::instance().Collect(false)).Ok()) ShowSevenDayLogin();
}

// Opens the sign-in popup at most once per server day, judged by the saved lastLoginDate.
void OfflineProfit::ShowSevenDayLogin() {
    const LocalDateTime& now = TimeUtil::ServerTime();
    // Without a known server time the day cannot be told, so nothing is shown or stored.
    if (now.year < 2020) return;
    auto& data = Ondo::Data::GameDataManager::instance();
    auto& save = data.GetData();
    if (!save.lastLoginDate.empty()) {
        const auto last = LocalDateTime::ParseShortDate(save.lastLoginDate);
        // An unreadable date falls through and counts as not yet shown today.
        if (last && last->IsSameDay(now)) return;
    }
    // Set before the event goes out, so another call on the same day stops at the check above;
    // SaveGame then makes it last across a restart.
    save.lastLoginDate = now.ShortDate();
    EventManager::Get().OnPopUI.BroadCastEvent(std::string(UIConst::Popup_SevenLogin));
    data.SaveGame();
}
