/*
 * Event handlers only store new targets in the _cur fields; Update then moves the _show values
 * towards them and rewrites a label when its number changes. Stars skip the roll and are drawn
 * straight from their event. OnResetUI, which Start also runs, loads the targets, copies them to
 * the shown values and clears the timers, so the bar opens without counting up from zero. Widgets
 * that Awake does not find stay null and are skipped.
 */
#include "ui/UITopUICtrl.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/scene/Node.h"
#include "foundation/EventManager.h"
#include "foundation/Global.h"
#include "state/GameDataManager.h"
#include "time/TimeManager.h"
#include "ui/UIFormat.h"

namespace ui = engine::ui;

namespace {

template <class W>
W* WidgetAt(engine::Node* root, std::string_view path) {
    engine::Node* n = root->Find(path);
    return n ? n->GetComponent<W>() : nullptr;
}

void SetText(ui::Label* label, const std::string& text) {
    if (label) label->text = text;
}

constexpr ui::Color kStarLit{0xFF, 0xBE, 0x24, 0xFF};
// Our star picture is gold already: an unlit star is drawn dimmed.
constexpr ui::Color kStarDim{0x5A, 0x64, 0x80, 0xFF};

}  // namespace

bool UITopUICtrl::RollStep(double& show, double cur, double& timer, double now, bool truncate) {
    // The timer holds the start time of the roll, so a start at time 0 is stored as 1e-9 to stay
    // distinct from "no roll".
    if (timer == 0) timer = now > 0 ? now : 1e-9;  // 0 means "no roll"
    double t = std::clamp(now - timer, 0.0, 1.0);
    if (t >= 1) {
        show = cur;
        timer = 0;
        return true;
    }
    // Since show is overwritten at each step, the factor applies to the gap still left: from 0 to
    // 100, a step at 0.2 s gives 20 and the next at 0.4 s gives 20 + 80 * 0.4 = 52.
    double v = show + (cur - show) * t;
    double next = truncate ? std::trunc(v) : UIFormat::RoundToEven(v);
    bool changed = next != show;
    show = next;
    return changed;
}

double UITopUICtrl::Now() const { return GetEngine().GetTime().unscaledTime; }

void UITopUICtrl::Awake() {
    UIViewCtrlBase::Awake();
    engine::Node* n = GetNode();
    MoneyText = WidgetAt<ui::Label>(n, "Money/Text");
    EarnText = WidgetAt<ui::Label>(n, "Earn/Text");
    DiamondText = WidgetAt<ui::Label>(n, "Diamond/Text");
    StarProgress = WidgetAt<ui::ProgressBar>(n, "Star/Progress");
    StarList.clear();
    if (engine::Node* stars = n->Find("Star/Stars"))
        for (size_t i = 0; i < stars->ChildCount(); ++i) StarList.push_back(stars->GetChild(i));
    auto& ev = EventManager::Get();
    AutoRelease(ev.OnMoneyChanged.Subscribe(this, &UITopUICtrl::OnMoneyChanged));
    AutoRelease(ev.OnDiamondChanged.Subscribe(this, &UITopUICtrl::OnDiamondChanged));
    AutoRelease(ev.OnEarnChanged.Subscribe(this, &UITopUICtrl::OnEarnChanged));
    AutoRelease(ev.OnMapStarChange.Subscribe(this, &UITopUICtrl::OnMapStarChange));
    AutoRelease(ev.OnResetUI.Subscribe(this, &UITopUICtrl::OnResetUI));
}

void UITopUICtrl::Start() { OnResetUI(); }

void UITopUICtrl::OnMoneyChanged() {
    // Sets the target only. A change during a roll keeps the running timer, so the new target is
    // still reached by the end of the second already begun.
    _curMoney = UIFormat::RoundToEven(Ondo::Data::GameDataManager::instance().GetMoney());
}

void UITopUICtrl::OnDiamondChanged() { _curDiamond = Ondo::Data::GameDataManager::instance().GetDiamond(); }

void UITopUICtrl::OnEarnChanged() {
    double earn = TimeManager::HasInstance() ? TimeManager::GetInstance()->GetSumEarn() : 0;
    _curEarn = earn - Ondo::Data::GameDataManager::instance().GetSumCost();
}

void UITopUICtrl::OnMapStarChange() {
    float star = Ondo::Data::GameDataManager::instance().GetStarByMap(Global::curMapID());
    float whole = std::floor(star);
    // With 3.5 stars the bar gets 50 and the images at index 0 to 2 are lit.
    if (StarProgress) StarProgress->SetValue((star - whole) * 100);
    for (size_t i = 0; i < StarList.size(); ++i)
        if (auto* img = StarList[i] ? StarList[i]->GetComponent<ui::Image>() : nullptr)
            img->color = static_cast<float>(i) < whole ? kStarLit : kStarDim;
}

void UITopUICtrl::OnResetUI() {
    OnMoneyChanged();
    OnDiamondChanged();
    OnEarnChanged();
    _showMoney = _curMoney;
    _showEarn = _curEarn;
    _showDiamond = _curDiamond;
    _changeMoneyTimer = _changeEarnTimer = _changeDiamondTimer = 0;
    ShowAll();
    OnMapStarChange();
}

void UITopUICtrl::ShowAll() {
    SetText(MoneyText, UIFormat::OneDecimal(_showMoney));
    SetText(EarnText, UIFormat::OneDecimal(_showEarn));
    SetText(DiamondText, UIFormat::Whole(_showDiamond));
}

void UITopUICtrl::Update() {
    const double now = Now();
    // Rolls one value; `done` writes the value reached once the roll is over.
    auto roll = [now](double& show, double cur, double& timer, bool moving, bool truncate, ui::Label* label,
                      auto&& rolling, auto&& done) {
        if (moving) {
            // A timer back at 0 means RollStep has just ended, which selects the final text
            // format.
            if (RollStep(show, cur, timer, now, truncate)) SetText(label, timer == 0 ? done(cur) : rolling(show));
        } else if (timer != 0) {
            show = cur;
            timer = 0;
            SetText(label, done(cur));
        }
    };
    roll(_showMoney, _curMoney, _changeMoneyTimer, std::fabs(_showMoney - _curMoney) > 0.01, false, MoneyText,
         UIFormat::Whole, UIFormat::Whole);
    // Net income keeps its fraction. For a target of 12.5 the whole-number steps never come within
    // 0.01, so the roll lasts until its time is up and then writes the decimal.
    roll(_showEarn, _curEarn, _changeEarnTimer, std::fabs(_showEarn - _curEarn) > 0.01, false, EarnText,
         UIFormat::Whole, UIFormat::OneDecimal);
    roll(_showDiamond, _curDiamond, _changeDiamondTimer, _showDiamond != _curDiamond, true, DiamondText,
         UIFormat::Whole, UIFormat::Whole);
}
