/*
 * Simulates the life of an advert and answers device questions asked by method name. A load sets
 * loaded_, a show trades it for showing_, and Tick runs the countdown until the advert is rewarded
 * or closed. Outcomes are reported through Notify, which only queues a message, so no receiver
 * runs in the middle of a state change. The simulated outcome is read through Mode at each step,
 * so a settings change can take effect while an advert is up.
 */
#include "engine/host/DesktopHost.h"

#include <fmt/format.h>
#include <sys/utsname.h>

#include <algorithm>
#include <random>

#include "engine/core/Log.h"
#include "engine/host/HostMethods.h"
#include "engine/store/Settings.h"

namespace engine::host {

namespace {

using M = HostMethods;

// A random install id: no hardware identifier leaves the machine.
std::string NewInstallId() {
    std::random_device rd;
    std::uniform_int_distribution<int> nibble(0, 15);
    std::string id;
    for (int i = 0; i < 32; ++i) {
        // Dashes go in after digits 8, 12, 16 and 20, giving 36 characters grouped 8-4-4-4-12.
        if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
        id += "0123456789abcdef"[nibble(rd)];
    }
    return id;
}

}  // namespace

DesktopHost::DesktopHost(Settings& settings, std::string version, bool interactive)
    : settings_(settings), version_(std::move(version)), interactive_(interactive) {
    installId_ = settings_.GetString(kInstallIdKey);
    // Stored when first made, so later runs with the same settings report the same id.
    if (installId_.empty()) {
        installId_ = NewInstallId();
        settings_.SetString(kInstallIdKey, installId_);
    }
}

std::optional<AdSimMode> DesktopHost::ParseMode(std::string_view text) {
    if (text == "watch") return AdSimMode::Watch;
    if (text == "cancel") return AdSimMode::Cancel;
    if (text == "fail") return AdSimMode::Fail;
    if (text == "none") return AdSimMode::None;
    return std::nullopt;
}

AdSimMode DesktopHost::Mode() const {
    if (mode_ && modeRevision_ == settings_.Revision()) return *mode_;
    const std::string text = settings_.GetString(kModeKey, "watch");
    mode_ = ParseMode(text);
    if (!mode_) {
        Log::Warning("AdSimMode \"{}\" unknown, using watch", text);
        // The fallback is cached like a valid mode, so the warning appears once per settings
        // revision rather than every frame.
        mode_ = AdSimMode::Watch;
    }
    modeRevision_ = settings_.Revision();
    return *mode_;
}

bool DesktopHost::CallBool(std::string_view method) {
    if (method == M::IsReady) return loaded_ && Mode() != AdSimMode::None;
    if (method == M::IsDebug) return debug;
    return false;
}

int DesktopHost::CallInt(std::string_view method) {
    if (method == M::GetPLF) return kNetworkFirmId;
    return 0;
}

std::string DesktopHost::CallString(std::string_view method) {
    if (method == M::GetPositionID) return kPositionId;
    if (method == M::GetChannel) return kChannel;
    if (method == M::GetDeviceID) return installId_;
    if (method == M::GetSign) return settings_.GetString(kSignKey);
    if (method == M::GetUa) return fmt::format("Campus/{} ({})", version_, OperatingSystem());
    // No hardware ids (IMEI, Android id, advertising id) and no advert address on the desktop.
    return {};
}

void DesktopHost::Call(std::string_view method, std::string_view argument) {
    if (method == M::LoadRewardAd || method == M::LoadInterAd) {
        // A load is dropped while an advert is showing; loading again when one is already loaded
        // just sends "0" once more.
        if (Mode() == AdSimMode::None || showing_) return;
        loaded_ = true;
        Notify("0");
    } else if (method == M::ShowRewardAd || method == M::ShowInterAd) {
        Show(method == M::ShowInterAd);
    } else if (method == M::SendUmengEvent) {
        ++events_[std::string(argument)];
    }
}

void DesktopHost::Show(bool interstitial) {
    if (!loaded_ || showing_ || Mode() == AdSimMode::None) return;
    // Each load pays for one show, even one that then fails.
    loaded_ = false;
    Notify(interstitial ? "6" : "5");
    if (Mode() == AdSimMode::Fail) {
        Notify("3");
        return;
    }
    showing_ = Showing{interstitial, kCountdownSeconds, false};
    shownFor_ = 0;
}

void DesktopHost::Tick(float realSeconds) {
    if (!showing_) return;
    shownFor_ += realSeconds;
    // Tested before the countdown, so a single long tick of 6 seconds in cancel mode closes
    // without a reward.
    if (Mode() == AdSimMode::Cancel && shownFor_ >= kCancelAfterSeconds && !showing_->rewarded) {
        CloseAdvert();
        return;
    }
    if (!showing_->rewarded) {
        showing_->remaining = std::max(0.f, kCountdownSeconds - shownFor_);
        if (showing_->remaining <= 0) {
            // Keeps "1" from being sent again while an interactive advert stays up waiting to be
            // closed.
            showing_->rewarded = true;
            Notify("1");
        }
    }
    // Without a window the reward and the close come in the same tick: with ticks of 0.5 seconds,
    // the tenth sends "1" and then "4".
    if (showing_->rewarded && !interactive_) CloseAdvert();
}

void DesktopHost::CloseAdvert() {
    // A second close finds nothing on screen, so "4" is sent once per advert.
    if (!showing_) return;
    showing_.reset();
    Notify("4");
}

void DesktopHost::Notify(std::string text) {
    Post(M::NotifyObject, M::NotifyMethod, std::move(text));
}

std::string DesktopHost::DeviceModel() const {
    utsname u{};
    if (uname(&u) != 0) return "desktop";
    return fmt::format("desktop {}", u.machine);
}

std::string DesktopHost::OperatingSystem() const {
    utsname u{};
    if (uname(&u) != 0) return "unknown";
    return fmt::format("{} {}", u.sysname, u.release);
}

}  // namespace engine::host
