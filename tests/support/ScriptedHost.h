#pragma once
// A host whose answers the test sets and whose notifications the test sends.
#include <string>
#include <vector>

#include "engine/host/HostBridge.h"
#include "engine/host/HostMethods.h"

class ScriptedHost : public engine::host::HostBridge {
public:
    bool ready = true;
    int plf = 7;
    std::string codeId = "code-1";
    std::string sign = "secret-sign";
    std::vector<std::string> calls;  // every void call, with its argument after a space

    bool CallBool(std::string_view m) override { return m == engine::host::HostMethods::IsReady && ready; }
    int CallInt(std::string_view m) override { return m == engine::host::HostMethods::GetPLF ? plf : 0; }
    std::string CallString(std::string_view m) override {
        using M = engine::host::HostMethods;
        if (m == M::GetPositionID) return codeId;
        if (m == M::GetSign) return sign;
        if (m == M::GetChannel) return "test-channel";
        if (m == M::GetDeviceID) return "device-1";
        if (m == M::GetUa) return "ua-1";
        if (m == M::GetUrl) return "url-1";
        return {};
    }
    void Call(std::string_view m, std::string_view arg = {}) override {
        calls.push_back(arg.empty() ? std::string(m) : std::string(m) + " " + std::string(arg));
    }
    std::string DeviceModel() const override { return "  Test Phone X  "; }
    std::string OperatingSystem() const override { return "TestOS 1"; }
    std::string DeviceUniqueIdentifier() const override { return "unique-1"; }

    // Sends a notification to the advert manager (delivered at the start of the next frame).
    void Notify(const std::string& msg) {
        Post(engine::host::HostMethods::NotifyObject, engine::host::HostMethods::NotifyMethod, msg);
    }
    int Count(std::string_view call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }
};
