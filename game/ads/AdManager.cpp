/*
 * Shows one advert at a time and sends the outcome to the caller that asked for it. ShowRewardAd
 * records the callback and starts the native advert; host messages then reach NativeToGame, which
 * notes the outcome in flags. Update sees that the advert has left the screen, waits for
 * kAnswerDelay and calls Deliver, which clears the flags and answers success or failure. Update
 * also retries loading while no advert is ready.
 */
#include "ads/AdManager.h"

#include <algorithm>
#include <cctype>

#include "ads/AdsHooks.h"
#include "ads/NativeBridgeManager.h"
#include "engine/core/Log.h"
#include "engine/host/HostMethods.h"
#include "foundation/Constant.h"
#include "foundation/EventManager.h"

using engine::Log;
using Constant::Config;

namespace Managers {

namespace {

std::string LowerTrimmed(std::string s) {
    // Bytes pass through unsigned char because tolower and isspace are undefined for negative
    // values other than EOF.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    // base() gives the position just after the last non-space, so " Ab C " ends as "ab c"; a text
    // of spaces is already empty here.
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

}  // namespace

void AdManager::Init() {
    _deviceModel = LowerTrimmed(NativeBridgeManager::sNativeBridge().DeviceModel());
    Log::Info("当前机型为:{}", _deviceModel);
    Config::CodeId() = GETCodeId();
}

std::string AdManager::GETCodeId() {
    std::string id = NativeBridgeManager::GetPositionID();
    Log::Info("初始化ttAd={}", id);
    return id;
}

void AdManager::LoadRewardAd() {
    // Tells listeners first that nothing is ready; message "0" later broadcasts true.
    EventManager::Get().OnAdLoaded.BroadCastEvent(false);
    if (Config::DEBUG()) return;
    // Remembered so that ShowRewardAd shows the kind that was loaded, even if the config changes
    // in between.
    isLoadReward = Config::adType() == Config::AdType::reward;
    if (isLoadReward)
        NativeBridgeManager::LoadRewardAd();
    else
        NativeBridgeManager::LoadInterAd();
}

bool AdManager::IsRewardLoaded() const {
    return NativeBridgeManager::IsReady();
}

void AdManager::ShowRewardAd(IRewardAdCallBack* callback) {
    // This return queues no answer, and a show already pending keeps its callback.
    if (!Config::DEBUG() && !NativeBridgeManager::IsReady()) {
        Log::Error("请先加载广告");
        return;
    }
    // A pending show is replaced: only the latest caller is answered.
    if (_heldCallback.get() != callback) _heldCallback.reset();
    _callback = callback;
    _callbackAlive = callback ? callback->AliveToken() : std::weak_ptr<const void>{};
    // Every show starts clean, so nothing from an earlier show decides this one's answer.
    _isWillAward = false;
    _isInter = false;
    _opt = 0;
    _errorCode = 0;
    _showRewardDelay = 0;
    AdsHooks::SetListenerVolume(0);
    _isWaitAd = true;
    // Debug plays no advert: the award is set at once and Update answers after the usual delay.
    if (Config::DEBUG()) {
        _isShowAdIng = false;
        _isWillAward = true;
        return;
    }
    if (isLoadReward)
        NativeBridgeManager::ShowRewardAd();
    else
        NativeBridgeManager::ShowInterAd();
    _isShowAdIng = true;
}

void AdManager::ShowRewardAd(std::shared_ptr<IRewardAdCallBack> callback) {
    ShowRewardAd(callback.get());
    // The call above may have returned early, so the object is held just when it is the one
    // awaiting an answer.
    if (callback && _callback == callback.get()) _heldCallback = std::move(callback);
}

void AdManager::OnHostMessage(std::string_view method, const std::string& text) {
    if (method == engine::host::HostMethods::NotifyMethod) NativeToGame(text);
}

void AdManager::NativeToGame(const std::string& msg) {
    Log::Info("NativeToGame:{}", msg);
    if (msg == "0") {
        EventManager::Get().OnAdLoaded.BroadCastEvent(true);
    } else if (msg == "1") {
        // Counts only while this show's advert is on screen: a late notice pays nothing, now or later.
        if (_isWaitAd && _isShowAdIng) _isWillAward = true;
    } else if (msg == "3") {
        _isShowAdIng = false;
        Log::Error("rewardVideoAd error");
        _opt = kCloseOpt;
        if (_isWaitAd) _errorCode = kErrorCode;
    } else if (msg == "4") {
        // Takes the advert off screen so that Update starts the answer delay; an award notice must
        // arrive before this point to count.
        _isShowAdIng = false;
        Log::Info("rewardVideoAd close");
        _opt = kCloseOpt;
        LoadRewardAd();
    } else if (msg == "5") {
        Log::Info("rewardVideoAd show");
    } else if (msg == "6") {
        if (_isWaitAd && _isShowAdIng) _isInter = true;
    }
}

void AdManager::Update() {
    const float dt = GetEngine().GetTime().deltaTime;
    if (NativeBridgeManager::IsReady()) {
        _loadTimer = 0;
    } else {
        _loadTimer += dt;
        // The timer counts time without a ready advert, so a load that fails is tried again after
        // each full interval.
        if (_loadTimer >= static_cast<float>(Config::Ad_ReLoad_Interval())) {
            _loadTimer = 0;
            LoadRewardAd();
        }
    }
    if (_isWaitAd && !_isShowAdIng) {
        // The delay runs from the advert's end, because it is zeroed at the show and left alone
        // while the advert plays.
        _showRewardDelay += dt;
        if (_showRewardDelay >= kAnswerDelay) Deliver();
    }
}

void AdManager::Deliver() {
    // The token expires with its owner, so a destroyed callback is skipped rather than called. A
    // null callback has an empty token and ends the same way.
    IRewardAdCallBack* callback = _callbackAlive.expired() ? nullptr : _callback;
    const bool award = _isWillAward;
    const int type = _isInter ? Config::AdType::inter : Config::AdType::reward;
    const int opt = _opt;
    const int errorCode = _errorCode;
    // Cleared before the answer runs, so a caller that starts a new show from it starts clean.
    _isWillAward = false;
    _isWaitAd = false;
    _showRewardDelay = 0;
    _callback = nullptr;
    _callbackAlive.reset();
    // Kept alive through its own answer.
    std::shared_ptr<IRewardAdCallBack> held = std::move(_heldCallback);
    NativeBridgeManager::SendUmengEvent("Reward_CallBack_Total");
    // Done before the early return, so a vanished caller cannot leave the sound muted.
    AdsHooks::SetListenerVolume(1);
    if (!callback) {
        Log::Warning("广告回调已销毁, 跳过");
        return;
    }
    const int plf = NativeBridgeManager::GetPLF();
    const std::string codeId = NativeBridgeManager::GetPositionID();
    if (award)
        callback->WatchSuccess(plf, codeId, type);
    else
        callback->WatchFailed(opt, errorCode, plf, codeId);
}

}  // namespace Managers
