#pragma once
// The host class's method table: the one place that names the host's methods. The game calls them
// through the bridge; the desktop stand-in answers the same names.
#include <string_view>

namespace engine::host {

struct HostMethods {
    static constexpr std::string_view Class = "com.tarvex.NativeBridge";
    static constexpr std::string_view GetInstance = "getInstance";

    static constexpr std::string_view IsReady = "isReady";
    static constexpr std::string_view LoadRewardAd = "loadRewardAd";
    static constexpr std::string_view LoadInterAd = "loadInterAd";
    static constexpr std::string_view ShowRewardAd = "showRewardAd";
    static constexpr std::string_view ShowInterAd = "showInterAd";
    static constexpr std::string_view GetPLF = "getNetworkFirmId";
    static constexpr std::string_view GetPositionID = "getPositionID";
    static constexpr std::string_view SendUmengEvent = "sendUmengEvent";
    static constexpr std::string_view GetChannel = "getChannel";
    static constexpr std::string_view GetDeviceID = "getDeviceID";
    static constexpr std::string_view GetImei = "getImei";
    static constexpr std::string_view GetAndroidID = "getAndroidID";
    static constexpr std::string_view GetOaid = "getOaid";
    static constexpr std::string_view GetSign = "GetSign";
    static constexpr std::string_view GetUa = "getUa";
    static constexpr std::string_view GetUrl = "GetUrl";
    static constexpr std::string_view IsDebug = "IsDebug";

    // Where the host sends its one-character advert notifications.
    static constexpr std::string_view NotifyObject = "AdManager";
    static constexpr std::string_view NotifyMethod = "NativeToGame";
};

}  // namespace engine::host
