#pragma once
// The platform host: synchronous calls by method name on the main thread, and notifications that the
// host sends to a named scene object. Notifications are queued and the engine delivers them at the
// start of the next frame, so a receiver never runs inside a bridge call.
#include <deque>
#include <string>
#include <string_view>

namespace engine::host {

struct HostMessage {
    std::string object;  // name of the receiving scene object
    std::string method;
    std::string text;
};

// A component that accepts host notifications addressed to its object.
class HostMessageReceiver {
public:
    virtual ~HostMessageReceiver() = default;
    virtual void OnHostMessage(std::string_view method, const std::string& text) = 0;
};

class HostBridge {
public:
    virtual ~HostBridge() = default;

    // Instance methods of the host object. An unknown name answers false, 0 or "".
    virtual bool CallBool(std::string_view method) = 0;
    virtual int CallInt(std::string_view method) = 0;
    virtual std::string CallString(std::string_view method) = 0;
    virtual void Call(std::string_view method, std::string_view argument = {}) = 0;

    // Device facts of the platform itself (not of the host class).
    virtual std::string DeviceModel() const = 0;
    virtual std::string OperatingSystem() const = 0;
    virtual std::string DeviceUniqueIdentifier() const = 0;

    // Advances the host's own clock by real seconds; the engine calls it once per frame.
    virtual void Tick(float realSeconds) {}

    bool HasMessages() const { return !messages_.empty(); }
    HostMessage TakeMessage() {
        HostMessage m = std::move(messages_.front());
        messages_.pop_front();
        return m;
    }

protected:
    void Post(std::string_view object, std::string_view method, std::string text) {
        messages_.push_back({std::string(object), std::string(method), std::move(text)});
    }

private:
    std::deque<HostMessage> messages_;
};

}  // namespace engine::host
