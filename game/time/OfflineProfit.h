#pragma once
// The offline-profit popup ("OfflineProfit"): how long the player was away and what it pays, collected
// plain with the continue button or doubled with an advert; afterwards the day's seven-day login.
//
// Template children (labels unless noted): welcomeText, offlineTipText, offlineProfitText,
// doubleTipText, doubleEarnText, doubleBtnDescText, tribleBtnDescText, tribleBtnCountText,
// addIconDesc, addIconCount, addIcon (image), maxTimeTipText, offlineExcuteTipText, offlineTimeText,
// offlineTip; buttons adBtn (labels doubleBtnDescText, tribleBtnDescText, tribleBtnCountText) and
// continueBtn (label Text).
#include <memory>
#include <string>

#include "ads/IRewardAdCallBack.h"
#include "engine/ui/Widgets.h"
#include "foundation/FEvent.h"
#include "foundation/Constant.h"
#include "net/NetworkManager.h"
#include "time/OfflineIncome.h"

struct OfflineProfitDomain {
    std::string leftMoney, earnMoney, tribleProfit, iconDesc;
    std::string icon;
    std::string iconAdd;
    int maxHour = 1;
    std::string leaveTime;
};

class OfflineProfit : public engine::Component,
                      public Managers::IRewardAdCallBack,
                      public Managers::IDataListener {
    ENGINE_COMPONENT(OfflineProfit)
public:
    static constexpr int kAdLocation = 5;

    std::string welcomeStr = "欢迎回来，校长！";
    std::string continueStr = "领取";
    std::string doubleBtnDescStr = "看视频";
    std::string tribleBtnDescStr = "双倍领取";
    std::string doubleTipStr = "双倍收益";
    std::string offlineExcuteTipStr = "离线收益按宿舍收入计算";
    OfflineProfitDomain offlineProfitDomain;
    float _offlineIncome = 0;

    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override { Init(); }
    void OnDestroy() override;

    void Init();
    void Show();
    void UpdateDomain();
    void WatchAd();
    void WatchSuccess(int plf, const std::string& codeId, int type) override;
    void WatchFailed(int opt, int errorCode, int plf, const std::string& codeId) override;
    void OnClose();
    void getData(float value) override;
    void failure(float value) override { getData(value); }
    static void ShowSevenDayLogin();

    bool IsOpen() const;

private:
    engine::ui::Label* L(const char* name) const;
    std::shared_ptr<IRelease> AdEvent;
    engine::ui::Button* adBtn = nullptr;
    // Set while an advert asked from this popup is playing, for the campus it was asked on.
    bool adAsked_ = false;
    Managers::OfflineIncome::Due pendingDue_;
    Constant::MapID adMap_ = Constant::MapID::Default;
};
