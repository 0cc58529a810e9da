#pragma once
// The seven-day login popup ("SevenLogin"): one reward a day along a seven-day track (money,
// diamonds or card shards), doubled for a rewarded advert. The first press (claim or advert) disables
// both buttons until an advert fails; the day counts when its reward is credited, then the game is
// saved; an advert that answers after the popup closed pays nothing.
//
// Template children: mParent (the seven day cards "0".."6"), mGetButton, mAdGetButton. A day card has
// Image_Bg (with Text_Count), Image_Outline, G_Tick, Text_Day; cards 1 and 6 also Image_Icon, Text1,
// Text2, Text3 and Attribute_Icon.
#include <array>
#include <string>

#include "ads/IRewardAdCallBack.h"
#include "config/ConfigRows.h"
#include "foundation/UIFEventAutoRelease.h"

namespace engine::ui {
class Button;
class Popup;
}  // namespace engine::ui

class SevenDayLogin : public UIFEventAutoRelease, public Managers::IRewardAdCallBack {
    ENGINE_COMPONENT(SevenDayLogin)
public:
    static constexpr int kAdLocation = 13;  // AdType.SevenLogin
    static constexpr std::array<const char*, 3> _bgColor{"#DDDEFD", "#FFFFFF", "#1E1F47"};
    static constexpr std::array<const char*, 2> _textColor{"#474288", "#FFFFFF"};

    engine::ui::Button* mGetButton = nullptr;
    engine::ui::Button* mAdGetButton = nullptr;
    engine::Node* mParent = nullptr;
    engine::ui::Popup* _popup = nullptr;
    Ondo::Data::SevenLoginConfig _todayConfig;

    void Awake() override;
    void Show();
    void WatchAd();
    void WatchSuccess(int plf, const std::string& codeId, int type) override;
    void WatchFailed(int opt, int errorCode, int plf, const std::string& codeId) override;
    // Credits today's reward `times` over (1 the claim button, 2 after an advert).
    void GetReward(int times);
    static void RewardCard(int id, int count);

    // Whether today's reward may still be claimed from this showing.
    bool CanClaim() const;
    bool IsOpen() const;
    // Today's row for a count of days claimed: row d, or the last row from the eighth day on.
    static const Ondo::Data::SevenLoginConfig* TodayConfig(int loginDays);

private:
    engine::Routine HideLater();
    void SetButtons(bool on);
    // The buttons as the claim's check step answers now (the advert one needs an advert ready).
    void ShowButtons();
    void ShowCard(int k, int d);
    bool pressed_ = false;  // a claim or an advert was pressed in this showing
    bool adAsked_ = false;  // an advert asked from this showing is playing
    engine::RoutineId hideLater_ = 0;
};
