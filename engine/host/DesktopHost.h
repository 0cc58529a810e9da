#pragma once
// The host for builds without the Android application: it simulates adverts and answers device facts.
//
// A load readies an advert ("0"). A show sends "5" ("6" for an interstitial) and keeps the advert on
// screen for a countdown: "1" when the countdown ends, "4" on close; closing early sends "4" only.
// The setting "AdSimMode" picks the outcome: "watch" (default), "cancel" (closes early), "fail" ("3")
// or "none" (never ready). Without a window (`interactive` false) the advert closes by itself.
#include <map>
#include <optional>
#include <string>

#include "engine/host/HostBridge.h"

namespace engine {
class Settings;
}

namespace engine::host {

enum class AdSimMode { Watch, Cancel, Fail, None };

class DesktopHost : public HostBridge {
public:
    static constexpr const char* kModeKey = "AdSimMode";
    static constexpr const char* kInstallIdKey = "InstallId";
    static constexpr const char* kSignKey = "HostSign";
    static constexpr const char* kChannel = "desktop";
    static constexpr float kCountdownSeconds = 5.f;
    // A cancelling viewer gives up after this long; an interactive one closes when it likes.
    static constexpr float kCancelAfterSeconds = 1.f;
    static constexpr int kNetworkFirmId = 0;
    static constexpr const char* kPositionId = "desktop-sim";

    // The settings must outlive the host. `version` goes into the user agent.
    DesktopHost(Settings& settings, std::string version, bool interactive);

    // Answered to "IsDebug": a debug build shows the HUD's debug button.
    bool debug = false;

    bool CallBool(std::string_view method) override;
    int CallInt(std::string_view method) override;
    std::string CallString(std::string_view method) override;
    void Call(std::string_view method, std::string_view argument = {}) override;
    std::string DeviceModel() const override;
    std::string OperatingSystem() const override;
    std::string DeviceUniqueIdentifier() const override { return installId_; }
    void Tick(float realSeconds) override;

    // The advert on screen, for the window's overlay.
    struct Showing {
        bool interstitial = false;
        float remaining = 0;  // seconds of countdown left; 0 once the reward is earned
        bool rewarded = false;
    };
    const std::optional<Showing>& OnScreen() const { return showing_; }
    // The viewer closed the advert (the overlay's close button).
    void CloseAdvert();

    AdSimMode Mode() const;
    static std::optional<AdSimMode> ParseMode(std::string_view text);
    // How often each named event was counted ("sendUmengEvent").
    const std::map<std::string, int, std::less<>>& EventCounts() const { return events_; }

private:
    void Show(bool interstitial);
    void Notify(std::string text);

    Settings& settings_;
    std::string version_;
    bool interactive_;
    std::string installId_;
    bool loaded_ = false;
    std::optional<Showing> showing_;
    float shownFor_ = 0;
    std::map<std::string, int, std::less<>> events_;
    // The mode as last read, asked every frame: read again once the settings were written.
    mutable std::optional<AdSimMode> mode_;
    mutable uint64_t modeRevision_ = 0;
};

}  // namespace engine::host
