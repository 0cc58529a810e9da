#pragma once
// The night-to-day popup ("NightToDay"): for a rewarded advert the clock jumps to 5:55, just before
// the day begins, and the advert reward is paid. From 5:55 on the advert only pays: the clock never
// goes back (going back repeated an hour's tick and pay).
//
// Template children: Panel/Reward/money (label), Panel/adBtn and Panel/Close (buttons).
#include <memory>
#include <string>

#include "ads/IRewardAdCallBack.h"
#include "engine/scene/Component.h"
#include "foundation/FEvent.h"
#include "net/NetworkManager.h"

namespace engine::ui {
class Button;
class Label;
}  // namespace engine::ui

class NightToDay : public engine::Component,
                   public Managers::IRewardAdCallBack,
                   public Managers::IDataListener {
    ENGINE_COMPONENT(NightToDay)
public:
    static constexpr int kAdLocation = 6;
    static constexpr int kDayHour = 5;
    static constexpr int kDayMinute = 55;

    engine::ui::Label* money = nullptr;
    engine::ui::Button* adBtn = nullptr;
    float _income = 0;
    std::shared_ptr<IRelease> AdEvent;

    void Awake() override;
    void OnDestroy() override;

    void OnShow();
    void WatchAd();
    void WatchSuccess(int plf, const std::string& codeId, int type) override;
    void WatchFailed(int opt, int errorCode, int plf, const std::string& codeId) override;
    void OnClose();
    void getData(float value) override;
    void failure(float value) override { getData(value); }

    bool IsOpen() const;
    // Open, and no advert asked from this showing is playing.
    bool CanWatch() const;
    // Whether the advert moves the clock at this hour and minute: only before 5:55 of the night.
    static bool MovesClock(int hour, int minute);

private:
    // Set while an advert asked from this showing plays; a late or repeated answer pays nothing.
    bool adAsked_ = false;
};
