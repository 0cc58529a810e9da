#pragma once
// The double-income panel ("DoubleIncome"): the time left, the views of the day and the advert button
// that buys 15 more minutes. The countdown itself runs in DoubleIncomeTimer.
//
// Template children (labels unless noted): titleText, tipText, earnText, earnRatioText,
// durationTimeText, leftTimeText, maxAddTimeText, watchAdDescText, domainText, desText, countText,
// remainingText, icon (image), leftTimeProgressor and adTimesProgress (progress bars), adBtn and
// closeBtn (buttons).
#include <memory>
#include <string>

#include "ads/IRewardAdCallBack.h"
#include "engine/ui/Widgets.h"
#include "foundation/Constant.h"
#include "foundation/FEvent.h"

struct DoubleIncomeDomain {
    std::string title = "双倍收益";
    std::string tip = "观看视频，全校收入翻倍";
    std::string sp = "UI/Icon/double";
    std::string watchAdDesc = "看视频+15分钟";
};

class DoubleIncome : public engine::Component, public Managers::IRewardAdCallBack {
    ENGINE_COMPONENT(DoubleIncome)
public:
    static constexpr int kAdLocation = 1;

    DoubleIncomeDomain curDomain;
    int curTime = 0;
    bool isBegin = false;

    void Awake() override;
    void Start() override { Init(); }
    void Update() override;
    void OnDestroy() override;

    void Init();
    void OnShow();
    void ShowBottomUI();
    void SetTime();
    void WatchAd();
    void WatchSuccess(int plf, const std::string& codeId, int type) override;
    void WatchFailed(int opt, int errorCode, int plf, const std::string& codeId) override;
    void OnClose();
    float percent() const { return _percent; }
    bool IsOpen() const;

private:
    engine::ui::Label* L(const char* path) const;
    engine::ui::ProgressBar* Bar(const char* path) const;
    std::shared_ptr<IRelease> AdEvent;
    engine::ui::Button* adBtn = nullptr;
    float _percent = 0;
    bool adAsked_ = false;
    Constant::MapID adMap_ = Constant::MapID::Default;
};
