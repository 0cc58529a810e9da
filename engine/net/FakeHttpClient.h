#pragma once
// A headless client for tests: requests are recorded, and the test answers them when it likes.
#include <deque>
#include <string>

#include "engine/net/HttpClient.h"

namespace engine::net {

class FakeHttpClient : public HttpClient {
public:
    struct Call {
        HttpRequest request;
        Completion done;
    };

    bool Send(HttpRequest request, Completion done) override {
        sent.push_back(request);
        calls_.push_back({std::move(request), std::move(done)});
        return true;
    }
    void Pump() override {
        while (!ready_.empty()) {
            auto [done, response] = std::move(ready_.front());
            ready_.pop_front();
            if (done) done(response);
        }
    }
    size_t Pending() const override { return calls_.size(); }

    // Answers the oldest open request; the completion runs in the next Pump, as with a real client.
    bool Answer(long status, std::string body) {
        HttpResponse r;
        r.transportOk = true;
        r.status = status;
        r.body = std::move(body);
        return Finish(std::move(r));
    }
    bool Fail(std::string error) {
        HttpResponse r;
        r.error = std::move(error);
        return Finish(std::move(r));
    }
    const HttpRequest* Oldest() const { return calls_.empty() ? nullptr : &calls_.front().request; }

    // Every request ever sent, in order.
    std::deque<HttpRequest> sent;

private:
    bool Finish(HttpResponse r) {
        if (calls_.empty()) return false;
        ready_.push_back({std::move(calls_.front().done), std::move(r)});
        calls_.pop_front();
        return true;
    }
    std::deque<Call> calls_;
    std::deque<std::pair<Completion, HttpResponse>> ready_;
};

}  // namespace engine::net
