/*
 * Checks the advert mode and analytics address from the command line, then stores them as settings
 * and gives the engine its host and web client. WirePlatform stores the values unchecked, so
 * CheckPlatformOptions has to pass first.
 */
#include "Platform.h"

#include "engine/host/DesktopHost.h"
#include "engine/net/CurlHttpClient.h"
#include "engine/store/Settings.h"
#include "foundation/Game.h"
#include "net/NetworkManager.h"

std::string CheckPlatformOptions(const PlatformOptions& o) {
    if (o.adSim && !engine::host::DesktopHost::ParseMode(*o.adSim))
        return "--ad-sim must be watch, cancel, fail or none";
    if (o.analyticsUrl && !o.analyticsUrl->empty())
        if (std::string why = engine::net::CheckUrl(*o.analyticsUrl); !why.empty()) return "--analytics-url: " + why;
    return {};
}

void WirePlatform(Game& game, const PlatformOptions& o, bool interactive) {
    auto& engine = game.Engine();
    auto& settings = engine.GetSettings();
    // The settings are written before the host is built on them; an option that was not given
    // leaves the stored value as it is.
    if (o.adSim) settings.SetString(engine::host::DesktopHost::kModeKey, *o.adSim);
    if (o.analyticsUrl) settings.SetString(Managers::NetworkManager::kBaseUrlKey, *o.analyticsUrl);
    auto host = std::make_unique<engine::host::DesktopHost>(settings, engine.Version(), interactive);
    host->debug = o.debug;
    engine.SetHost(std::move(host));
    engine::net::CurlHttpClient::Options net;
    net.caFile = o.caFile;
    engine.SetHttp(std::make_unique<engine::net::CurlHttpClient>(net));
}
