#pragma once
// The top bar: money, hourly net income, diamonds and the campus's stars. Each change rolls from the
// value shown to the new one within a second.
#include "ui/ViewCtrlBase.h"

namespace engine::ui {
class Label;
class ProgressBar;
}  // namespace engine::ui

class UITopUICtrl : public UIViewCtrlBase {
    ENGINE_COMPONENT(UITopUICtrl)
public:
    // One roll step at `now`: moves `show` towards `cur` by the lerp factor now - timer (clamped to 0..1),
    // rounded to a whole number, or to the integer part when `truncate`. It ends (timer back to 0, show
    // = cur) once the factor reaches 1, so a target no rounding can hit stops rolling. Answers whether
    // the value shown changed and must be redrawn.
    static bool RollStep(double& show, double cur, double& timer, double now, bool truncate = false);

    engine::ui::Label* MoneyText = nullptr;
    engine::ui::Label* EarnText = nullptr;
    engine::ui::Label* DiamondText = nullptr;
    engine::ui::ProgressBar* StarProgress = nullptr;
    std::vector<engine::Node*> StarList;

    double _showMoney = 0, _curMoney = 0;
    double _showEarn = 0, _curEarn = 0;
    double _showDiamond = 0, _curDiamond = 0;
    double _changeMoneyTimer = 0, _changeEarnTimer = 0, _changeDiamondTimer = 0;

    void OnMoneyChanged();
    void OnDiamondChanged();
    void OnEarnChanged();
    void OnMapStarChange();
    void OnResetUI();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    double Now() const;
    void ShowAll();
};
