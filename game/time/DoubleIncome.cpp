/*
 * Fills the double-income panel from curDomain and the saved countdown, and turns a finished
 * rewarded advert into more doubled time. Awake wires the buttons, the advert-loaded event and the
 * popup's show hook, and each showing then refreshes time and view counters through OnShow. A
 * press runs from WatchAd to AdManager and comes back in WatchSuccess or WatchFailed, with
 * adAsked_ and adMap_ carrying the press over to the answer. Seconds and daily views belong to
 * DoubleIncomeTimer; the panel keeps curTime just to notice a change.
 */
#include "time/DoubleIncome.h"

#include <fmt/format.h>

#include "ads/AdManager.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "foundation/EventManager.h"
#include "foundation/Global.h"
#include "foundation/TimeUtil.h"
#include "net/NetworkManager.h"
#include "state/GameDataManager.h"
#include "time/DoubleIncomeTimer.h"

using engine::Log;
using Managers::DoubleIncomeTimer;

// Gives null when the child or its label is absent, so callers test each result and a template
// without that child merely goes without the text.
engine::ui::Label* DoubleIncome::L(const char* path) const {
    engine::Node* n = GetNode()->Find(path);
    return n ? n->GetComponent<engine::ui::Label>() : nullptr;
}

engine::ui::ProgressBar* DoubleIncome::Bar(const char* path) const {
    engine::Node* n = GetNode()->Find(path);
    return n ? n->GetComponent<engine::ui::ProgressBar>() : nullptr;
}

void DoubleIncome::Awake() {
    if (engine::Node* n = GetNode()->Find("adBtn")) adBtn = n->GetComponent<engine::ui::Button>();
    if (adBtn) adBtn->onClick = {[this] { WatchAd(); }};
    if (engine::Node* n = GetNode()->Find("closeBtn"))
        if (auto* b = n->GetComponent<engine::ui::Button>()) b->onClick = {[this] { OnClose(); }};
    // The handler captures this, so the subscription is kept in AdEvent and must be released in
    // OnDestroy before the component goes.
    AdEvent = EventManager::Get().OnAdLoaded.Subscribe(FHandler<bool>::Make(this, "DoubleIncomeAd", [this](bool loaded) {
        // A loaded advert must not re-enable the button once the day's views are used up.
        if (adBtn) adBtn->interactable = loaded && DoubleIncomeTimer::ViewsToday() < DoubleIncomeTimer::kViewsPerDay;
    }));
    if (auto* popup = GetNode()->GetComponent<engine::ui::Popup>()) popup->onShowStart.push_back([this] { OnShow(); });
}

void DoubleIncome::OnDestroy() {
    if (AdEvent) AdEvent->Release();
    AdEvent.reset();
}

bool DoubleIncome::IsOpen() const {
    auto* popup = GetNode()->GetComponent<engine::ui::Popup>();
    return popup && popup->IsShowing();
}

// Reached from both Start and OnShow; isBegin lets whichever comes first do the work, and later
// calls return at once.
void DoubleIncome::Init() {
    if (isBegin) return;
    if (auto* l = L("titleText")) l->text = curDomain.title;
    if (auto* l = L("tipText")) l->text = curDomain.tip;
    if (auto* l = L("adBtn/watchAdDescText")) l->text = curDomain.watchAdDesc;
    if (engine::Node* n = GetNode()->Find("icon"))
        if (auto* img = n->GetComponent<engine::ui::Image>()) img->sprite = curDomain.sp;
    if (auto* l = L("earnText")) l->text = "收入:";
    if (auto* l = L("earnRatioText")) l->text = "X2";
    SetTime();
    if (auto* l = L("maxAddTimeText"))
        l->text = "最高累计到<color=#00C763>" +
                  TimeUtil::TimeFormatToMin(Constant::Config::MAX_DOUBLE_INCOME_TIME) + "分钟</color>";
    isBegin = true;
}

void DoubleIncome::SetTime() {
    curTime = DoubleIncomeTimer::Seconds();
    // The cast comes before the division, since whole-number division would give 0 for anything
    // below the cap. With a cap of 7200 seconds, 1800 left gives 0.25.
    _percent = static_cast<float>(curTime) / Constant::Config::MAX_DOUBLE_INCOME_TIME;
    if (auto* bar = Bar("leftTimeProgressor")) bar->SetValue(_percent);
    if (auto* l = L("leftTimeText")) l->text = curTime > 0 ? TimeUtil::TimeFormatToMinSeconds(curTime, true) : "0";
    if (auto* l = L("durationTimeText")) l->text = "持续15分钟";
}

// While open, the panel follows the countdown.
void DoubleIncome::Update() {
    // The timer stores whole seconds, so comparing with curTime rebuilds the texts when the second
    // changes and not on every frame.
    if (DoubleIncomeTimer::Seconds() != curTime) SetTime();
}

void DoubleIncome::OnShow() {
    Init();
    // Needed besides Init, which does nothing from the second showing on.
    SetTime();
    ShowBottomUI();
}

void DoubleIncome::ShowBottomUI() {
    const int a = DoubleIncomeTimer::ViewsToday();
    if (auto* l = L("desText")) l->text = fmt::format("累计观看<color=#4C51EA>{0}次</color>获得额外钻石", DoubleIncomeTimer::kBonusEvery);
    if (auto* l = L("remainingText"))
        l->text = fmt::format("当日剩余观看次数：{0}", a < 10 ? DoubleIncomeTimer::kViewsPerDay - a : 0);
    if (adBtn)
        adBtn->interactable = Managers::AdManager::GetInstance()->IsRewardLoaded() && a < DoubleIncomeTimer::kViewsPerDay;
    // Progress towards the next diamond bonus: 4 views show 1/3 and a third of the bar, while 3
    // views wrap back to 0/3.
    if (auto* l = L("countText")) l->text = fmt::format("{0}/{1}", a % 3, 3);
    if (auto* bar = Bar("adTimesProgress")) bar->SetValue(static_cast<float>(a % 3) / 3.f);
}

void DoubleIncome::WatchAd() {
    // Checked before the advert starts, so nobody sits through one whose reward would be refused.
    if (!Actions::LogRefusal("AddDoubleIncome", Managers::DoubleIncomeTimer::GetInstance()->CanAddTime()).Ok()) return;
    // The flag and campus are set before ShowRewardAd, so an answer arriving during that call
    // already finds them.
    adAsked_ = true;
    adMap_ = Global::curMapID();
    Managers::AdManager::GetInstance()->ShowRewardAd(this);
}

void DoubleIncome::WatchSuccess(int plf, const std::string& codeId, int type) {
    // The view is reported first, whether or not the reward is then paid.
    Managers::NetworkManager::GetInstance()->PostAD(kAdLocation, type, 1, 0, plf, codeId);
    // Time is added to the current campus, so an answer counts only if it was asked for, the
    // campus is unchanged and the panel is still showing. Clearing the flag right after makes a
    // repeated answer pay nothing.
    const bool current = adAsked_ && adMap_ == Global::curMapID() && IsOpen();
    adAsked_ = false;
    if (!current) {
        Log::Warning("双倍收益广告回调时弹窗已关闭，不发奖励");
        return;
    }
    // AddTime tests the daily limit again, since the count may have changed while the advert
    // played.
    Actions::LogRefusal("AddDoubleIncome", DoubleIncomeTimer::GetInstance()->AddTime());
    SetTime();
    ShowBottomUI();
}

void DoubleIncome::WatchFailed(int opt, int errorCode, int plf, const std::string& codeId) {
    adAsked_ = false;
    Managers::NetworkManager::GetInstance()->PostAD(kAdLocation, 1, opt, errorCode, plf, codeId);
}

void DoubleIncome::OnClose() {
    if (auto* popup = GetNode()->GetComponent<engine::ui::Popup>()) popup->Hide();
}
