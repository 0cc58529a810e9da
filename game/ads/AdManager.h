#pragma once
// Loads and shows the host's adverts and turns its one-character notifications into one answer per
// show: WatchSuccess or WatchFailed, 0.2 s after the advert left the screen.
#include <memory>
#include <string>

#include "ads/IRewardAdCallBack.h"
#include "engine/host/HostBridge.h"
#include "foundation/Singleton.h"

namespace Managers {

class AdManager : public PersistentSingleton<AdManager>, public engine::host::HostMessageReceiver {
    ENGINE_COMPONENT(AdManager)
public:
    static constexpr float kAnswerDelay = 0.2f;
    static constexpr int kCloseOpt = 2;
    static constexpr int kErrorCode = 10000;

    std::string _deviceModel;
    bool _isShowAdIng = false;
    bool _isWillAward = false;
    bool _isWaitAd = false;
    float _showRewardDelay = 0;
    bool _isInter = false;
    int _opt = 0;
    int _errorCode = 0;
    IRewardAdCallBack* _callback = nullptr;
    float _loadTimer = 0;
    bool isLoadReward = true;

    void Init() override;
    void Update() override;

    std::string GETCodeId();
    // Asks the host for a new advert (rewarded when Config::adType is 1, else interstitial).
    void LoadRewardAd();
    void DisposeAds() { LoadRewardAd(); }
    bool IsRewardLoaded() const;
    // Shows an advert and answers `callback` once; with no advert ready, logs and never answers.
    void ShowRewardAd(IRewardAdCallBack* callback);
    // The same for a caller nobody else keeps: it is held until its answer.
    void ShowRewardAd(std::shared_ptr<IRewardAdCallBack> callback);

    // The host's notification.
    void NativeToGame(const std::string& msg);
    void OnHostMessage(std::string_view method, const std::string& text) override;

private:
    void Deliver();
    std::weak_ptr<const void> _callbackAlive;
    std::shared_ptr<IRewardAdCallBack> _heldCallback;
};

}  // namespace Managers
