#pragma once
// The main HUD: the game clock, the student and graduate counts, and the buttons that open every
// popup. Buttons only raise the popup events; the popups and the player actions hold the rules.
#include <functional>
#include <string>

#include "ads/AdsBehaviourTypeEnum.h"
#include "ui/ViewCtrlBase.h"

namespace engine::ui {
class Label;
}

class UIMainUICtrl : public UIViewCtrlBase {
    ENGINE_COMPONENT(UIMainUICtrl)
public:
    engine::ui::Label* TimeText = nullptr;
    engine::ui::Label* CurStudentText = nullptr;
    engine::ui::Label* BiYeNoonText = nullptr;
    engine::ui::Label* DoubleIncomeTime = nullptr;
    engine::Node* NightToDayImg = nullptr;
    engine::Node* DebugBtn = nullptr;
    engine::Node* adsBtnContent = nullptr;
    // The hour and minute last written, so the clock label changes only when they do.
    int _showHour = -1;
    int _showMinute = -1;

    // The buttons.
    void ShowZhaoMuWorker();
    void ShowGuanLi(int page);
    void ShowAD(int page);
    void ShowMap();
    void ShowSchedule();
    void ShowTask();
    void ShowSetting();
    void ShowCard();
    void ShowDoubleIncome();
    void ShowOfflineProfit();
    void ShowNightToDay();
    void UpAllLevel();

    // The listeners.
    void OnStudentRegister();
    void OnStudentBiYe();
    void OnResetUI();
    void OnShowBagUI();
    void OnHideBagUI();
    void OnAdsArrive(AdsBehaviourTypeEnum kind);
    void OnAdsClose(AdsBehaviourTypeEnum kind);
    void OnNightToDay(bool isShow);
    void OnTaskRedPointShow(bool isShow);
    void OnCardRedPointShow(const std::string& time);
    void OnShowDoubleIncomeTime(const std::string& text);
    void OnHourLater() {}

    // The advert button of a vehicle kind: 2 for the car, 1 for the helicopter, 0 for any other.
    static int AdButtonIndex(AdsBehaviourTypeEnum kind);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Bind(const char* path, std::function<void(UIMainUICtrl&)> fn);
    void SetActive(const char* path, bool on);
    void RefreshStudents();
};
