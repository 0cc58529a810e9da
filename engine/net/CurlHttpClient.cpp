/*
 * Runs HTTP requests on worker threads and hands the results to the thread that calls Pump. Send
 * puts a job in queue_, a worker in Work takes it and runs it through Perform, and the response
 * waits in finished_ until Pump calls its completion. One mutex guards both queues and running_,
 * but it is released during a transfer and while completions run, so a completion may call Send.
 * The atomic stop_ is also read without the mutex, by transfers under way.
 */
#include "engine/net/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "engine/core/Log.h"

namespace engine::net {

namespace {

struct Transfer {
    std::string body;
    size_t limit = 0;
    bool tooLarge = false;
    const std::atomic<bool>* stop = nullptr;
};

// Collects the answer chunk by chunk. Taking fewer bytes than offered makes libcurl fail the
// transfer: with a limit of 1000 and 900 held, a chunk of 100 still fits and one of 101 aborts.
size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->body.size() + n > t->limit) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A nonzero return makes libcurl abort, so the destructor need not wait for a transfer to
    // finish or time out.
    return static_cast<Transfer*>(user)->stop->load() ? 1 : 0;
}

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

CurlHttpClient::CurlHttpClient(Options options) : options_(std::move(options)) {
    GlobalInit();
    for (int i = 0; i < std::max(1, options_.workers); ++i) workers_.emplace_back([this] { Work(); });
}

CurlHttpClient::~CurlHttpClient() {
    {
        // Set under the mutex so that a worker between its check and its sleep cannot miss the
        // wake-up.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (auto& w : workers_) w.join();
}

bool CurlHttpClient::Send(HttpRequest request, Completion done) {
    std::lock_guard lock(mutex_);
    // Running transfers count too: with a limit of 64, 2 running and 62 queued, the next request
    // is dropped.
    if (queue_.size() + running_ >= options_.maxPending) {
        Log::Warning("网络请求过多, 丢弃 {} {}", request.method, request.url);
        HttpResponse r;
        r.error = "dropped: too many requests waiting";
        finished_.push_back({std::move(done), std::move(r)});
        return false;
    }
    queue_.push_back({std::move(request), std::move(done)});
    wake_.notify_one();
    return true;
}

void CurlHttpClient::Pump() {
    std::deque<std::pair<Completion, HttpResponse>> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(finished_);
    }
    for (auto& [done, response] : ready)
        if (done) done(response);
}

size_t CurlHttpClient::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + running_;
}

void CurlHttpClient::Work() {
    CURL* curl = curl_easy_init();
    struct Cleanup {
        CURL* c;
        ~Cleanup() {
            if (c) curl_easy_cleanup(c);
        }
    } cleanup{curl};
    while (true) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            // Raised under the same lock as the pop, so the job does not drop out of the count
            // that Pending and Send use.
            ++running_;
        }
        HttpResponse response = Perform(curl, job.request);
        std::lock_guard lock(mutex_);
        --running_;
        if (!stop_) finished_.push_back({std::move(job.done), std::move(response)});
    }
}

HttpResponse CurlHttpClient::Perform(void* handle, const HttpRequest& request) {
    HttpResponse response;
    if (std::string why = CheckUrl(request.url); !why.empty()) {
        response.error = why;
        return response;
    }
    CURL* curl = static_cast<CURL*>(handle);
    if (!curl) {
        response.error = "curl_easy_init failed";
        return response;
    }
    // Every option is set afresh for each request; only the connection cache carries over.
    curl_easy_reset(curl);
    Transfer transfer;
    transfer.limit = options_.maxResponseBytes;
    transfer.stop = &stop_;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    for (const auto& [k, v] : request.headers) headers = curl_slist_append(headers, (k + ": " + v).c_str());

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect comes back as the answer itself, so no address is requested that CheckUrl has not
    // seen.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options_.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, options_.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // libcurl calls OnProgress only while this is 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (request.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl keeps the pointer without copying, so the request must outlive the transfer; the
        // explicit size lets the body hold zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }

    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        // A complete HTTP answer counts whatever its code, a 404 or 500 included; callers tell
        // them apart by status.
        response.transportOk = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
        response.body = std::move(transfer.body);
    } else if (transfer.tooLarge) {
        response.error = "answer larger than " + std::to_string(options_.maxResponseBytes) + " bytes";
    } else {
        response.error = errorText[0] ? errorText : curl_easy_strerror(code);
    }
    // libcurl does not copy the list, so it is freed only after the transfer.
    curl_slist_free_all(headers);
    return response;
}

}  // namespace engine::net
