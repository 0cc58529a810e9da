#pragma once
// The game's side of the host bridge: one operation per host method (names in HostMethods). The host
// object belongs to the engine; sNativeBridge reaches it.
#include <string>

#include "engine/host/HostBridge.h"
#include "foundation/Game.h"

class NativeBridgeManager {
public:
    // The host object of the running game.
    static engine::host::HostBridge& sNativeBridge();

    static bool IsReady();
    static void LoadRewardAd();
    static void LoadInterAd();
    static void ShowRewardAd();
    static void ShowInterAd();
    static int GetPLF();
    static std::string GetCodeId();
    static std::string GetPositionID() { return GetCodeId(); }
    // Counts a named event in the host's event counter.
    static void SendUmengEvent(const std::string& eventName);
    static std::string getChannel();
    static std::string GetDeviceID();
    static std::string GetImei();
    static std::string GetAndroidID();
    static std::string GetOaid();
    // The signature sent with reports: a credential, never logged.
    static std::string GetSign();
    static std::string GetUa();
    static std::string GetUrl();
    static bool IsDebug();
};
