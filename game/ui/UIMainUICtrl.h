#pragma once
// The main HUD: the game clock, the student and graduate counts, and the buttons that open every
// popup. Buttons only raise the popup events; the popups and the player actions hold the rules.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ads/AdsBehaviourTypeEnum.h"
#include "time/TimeManager.h"
#include "ui/LeftUIName.h"
#include "ui/ViewCtrlBase.h"

namespace engine::ui {
class Label;
}

// One income bar on screen: its vertical move (the running one, retargeted when a bar above leaves)
// and whether that move has finished.
struct EarnBarInfo {
    struct Move {
        float from = 0, to = 0;
        float delay = 0, duration = 0, elapsed = 0;
        float Value() const;
        bool Done() const { return elapsed >= delay + duration; }
    };
    engine::Node* bar = nullptr;
    Move tweenPosY;
    bool isMoved = false;
    float waited = 0;   // seconds since the move finished
};

class UIMainUICtrl : public UIViewCtrlBase {
    ENGINE_COMPONENT(UIMainUICtrl)
public:
    static constexpr float kEarnStep = 45;
    static constexpr float kEarnWidth = 240;
    static constexpr float kEarnHeight = 40;
    static constexpr float kNoticeOut = -200;

    engine::ui::Label* TimeText = nullptr;
    engine::ui::Label* CurStudentText = nullptr;
    engine::ui::Label* BiYeNoonText = nullptr;
    engine::ui::Label* DoubleIncomeTime = nullptr;
    engine::Node* NightToDayImg = nullptr;
    engine::Node* DebugBtn = nullptr;
    engine::Node* adsBtnContent = nullptr;
    engine::Node* WorkIcon = nullptr;
    // The five left notices, indexed by LeftUIName.
    std::array<engine::Node*, 5> LeftGOs{};
    std::map<TimeManager::ScheduleType, engine::Node*> _scheduleIconDic;
    std::vector<EarnBarInfo> earnList;
    std::vector<engine::Node*> earnPool;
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
    void OnShowEarnUI(float num, const std::string& des);
    void OnLeftUIShow(LeftUIName name, int second);
    void OnLeftUIHide(LeftUIName name);
    void OnHourLater() {}

    // The advert button of a vehicle kind: 2 for the car, 1 for the helicopter, 0 for any other.
    static int AdButtonIndex(AdsBehaviourTypeEnum kind);

    void Awake() override;
    void Start() override;
    void Update() override;

    // The bars leaving to the left, on their way back to the pool.
    size_t LeavingCount() const { return leaving_.size(); }
    // "+12.5" for an income, "-3" for a cost (one decimal, half to even).
    static std::string EarnText(float num);

private:
    struct Leaving {
        engine::Node* bar = nullptr;
        float y = 0, elapsed = 0;
    };
    engine::Routine SlideNotice(int index, float from, float to, float seconds, bool thenHide);
    engine::Routine CountDown(int index, int seconds);
    void UpdateEarnBars(float dt);
    void RemoveEarnBar(size_t index);
    void PlaceEarnBar(engine::Node* bar, float x, float y);
    void RefreshScheduleIcons(int hour);
    std::vector<Leaving> leaving_;
    std::array<engine::RoutineId, 5> noticeSlide_{}, noticeCount_{};
    void Bind(const char* path, std::function<void(UIMainUICtrl&)> fn);
    void SetActive(const char* path, bool on);
    void RefreshStudents();
};
