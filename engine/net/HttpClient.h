#pragma once
// Web requests that never block the frame: Send queues a request and returns at once; its completion
// runs on the main thread inside Pump, which the engine calls once per frame.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine::net {

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

struct HttpResponse {
    // False when no HTTP answer arrived (refused, timed out, too large, dropped); `error` says why.
    bool transportOk = false;
    long status = 0;
    std::string body;
    std::string error;
};

class HttpClient {
public:
    using Completion = std::function<void(const HttpResponse&)>;
    virtual ~HttpClient() = default;

    // Queues the request. When the queue is full the request is dropped with a warning and its
    // completion runs (as a transport error) in the next Pump; returns false then.
    virtual bool Send(HttpRequest request, Completion done) = 0;
    // Runs the completions that have arrived.
    virtual void Pump() = 0;
    // Requests queued or running.
    virtual size_t Pending() const = 0;
};

// Only http and https; plain http only to this machine, so nothing travels in the clear.
// An empty answer means the address may be used; otherwise the reason it may not.
std::string CheckUrl(const std::string& url);

}  // namespace engine::net
