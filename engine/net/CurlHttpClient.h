#pragma once
// The real web client: libcurl on worker threads, completions handed to the main thread in Pump.
// TLS certificates and host names are always verified; a CA file can be set (tests use their own CA).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/HttpClient.h"

namespace engine::net {

class CurlHttpClient : public HttpClient {
public:
    struct Options {
        int workers = 2;
        // Requests queued or running; past it a request is dropped.
        size_t maxPending = 64;
        long timeoutMs = 10000;
        long connectTimeoutMs = 5000;
        // A longer answer fails the request.
        size_t maxResponseBytes = 1 << 20;
        // Certificate authorities to trust instead of the system's; empty: the system's.
        std::string caFile;
    };

    explicit CurlHttpClient(Options options);
    CurlHttpClient() : CurlHttpClient(Options{}) {}
    // Stops the workers; running transfers are aborted and no completion runs afterwards.
    ~CurlHttpClient() override;

    bool Send(HttpRequest request, Completion done) override;
    void Pump() override;
    size_t Pending() const override;

private:
    struct Job {
        HttpRequest request;
        Completion done;
    };
    void Work();
    // `curl` is the worker's handle, kept so that its connections are reused.
    HttpResponse Perform(void* curl, const HttpRequest& request);

    Options options_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    size_t running_ = 0;
    std::deque<std::pair<Completion, HttpResponse>> finished_;
    std::atomic<bool> stop_{false};
    std::vector<std::thread> workers_;
};

}  // namespace engine::net
