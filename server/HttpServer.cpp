/*
 * Puts a cpp-httplib server in front of Routes. One handler serves the four registered methods: it
 * copies the request into the plain Request type, decides whether the dashboard is open to it,
 * calls Routes under a lock and copies the answer back. Start serves on a thread of its own and
 * Run on the caller's; both bind first, and Stop ends either.
 */
#include "HttpServer.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <mutex>

namespace campus_server {

namespace {

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool SameSecret(const std::string& a, const std::string& b) {
    // Constant time for equal lengths.
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

bool IsLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

HttpServer::HttpServer(Storage& storage, ServerOptions options)
    : storage_(storage), options_(std::move(options)), routes_(storage_, NowMs) {
    server_ = std::make_unique<httplib::Server>();
    // One byte above the largest body Routes takes, so that a body just over the limit still
    // reaches Routes and gets its JSON 413 answer. The smaller limit of the other paths is left to
    // Routes.
    server_->set_payload_max_length(Routes::MaxBody("/report/count/data") + 1);
    server_->set_read_timeout(5, 0);
    server_->set_tcp_nodelay(true);
    server_->set_write_timeout(5, 0);
    // The handler is copied for each registration and a mutex cannot be copied, so the copies
    // share this one through a pointer.
    auto mutex = std::make_shared<std::mutex>();
    auto handle = [this, mutex](const httplib::Request& req, httplib::Response& res) {
        Request r;
        r.method = req.method;
        r.path = req.path;
        r.contentType = req.get_header_value("Content-Type");
        r.body = req.body;
        r.dashboardAllowed = IsLoopback(options_.host);
        // With no token configured the dashboard stays closed beyond loopback. A Bearer header
        // overrides the query parameter.
        if (!r.dashboardAllowed && !options_.dashboardToken.empty()) {
            std::string given = req.get_param_value("token");
            const std::string auth = req.get_header_value("Authorization");
            if (auth.rfind("Bearer ", 0) == 0) given = auth.substr(7);
            r.dashboardAllowed = SameSecret(given, options_.dashboardToken);
        }
        Response out;
        {
            // One request at a time reaches the storage (SQLite and libpq connections are not shared).
            std::lock_guard lock(*mutex);
            try {
                out = routes_.Handle(r);
            } catch (const std::exception& e) {
                // The details go to stderr; the client gets only the fixed text.
                std::fprintf(stderr, "campus-server: %s\n", e.what());
                out = {500, "application/json", R"({"busCode":500,"busMsg":"storage failed"})"};
            }
        }
        res.status = out.status;
        res.set_content(out.body, out.contentType.c_str());
        if (!options_.quiet) std::printf("%s %s %d\n", req.method.c_str(), req.path.c_str(), out.status);
    };
    server_->Get(R"(/.*)", handle);
    server_->Post(R"(/.*)", handle);
    server_->Put(R"(/.*)", handle);
    server_->Delete(R"(/.*)", handle);
}

HttpServer::~HttpServer() { Stop(); }

bool HttpServer::Bind() {
    if (options_.port != 0) {
        port_ = server_->bind_to_port(options_.host.c_str(), options_.port) ? options_.port : -1;
        return port_ > 0;
    }
    // Tries the ports in rising order, both ends included, and keeps the first that binds.
    for (int p = options_.firstPort; p <= options_.lastPort; ++p)
        if (server_->bind_to_port(options_.host.c_str(), p)) {
            port_ = p;
            return true;
        }
    return false;
}

int HttpServer::Start() {
    if (!Bind()) return -1;
    // Binding comes before the thread, so a failure can still be returned to the caller.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port_;
}

bool HttpServer::Run() {
    if (!Bind()) return false;
    return server_->listen_after_bind();
}

void HttpServer::Stop() {
    if (server_) server_->stop();
    // The stop above lets listen_after_bind return; joining before it would wait forever.
    if (thread_.joinable()) thread_.join();
}

}  // namespace campus_server
