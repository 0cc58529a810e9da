#pragma once
// The server's answers, apart from the sockets: each request is checked (method, content type, size,
// JSON shape, types, lengths) and a bad one gets a 4xx with a JSON message naming the problem and is
// not stored.
#include <cstdint>
#include <functional>
#include <string>

#include "Storage.h"

namespace campus_server {

struct Request {
    std::string method;
    std::string path;  // without the query
    std::string contentType;
    std::string body;
    std::string query;  // the raw query string, for the parameter lookup
    // The dashboard may be seen: loopback, or a valid token was given.
    bool dashboardAllowed = true;
};

struct Response {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
};

class Routes {
public:
    // `nowMs` is the clock (milliseconds since 1970 UTC); tests fix it.
    Routes(Storage& storage, std::function<int64_t()> nowMs);
    Response Handle(const Request& request);

    // The largest body a path accepts; a fully built save fits under the game report's.
    static size_t MaxBody(const std::string& path);

private:
    Response Report(const Request& r);
    Response Dashboard();
    Storage& storage_;
    std::function<int64_t()> now_;
};

// Text made safe for HTML.
std::string EscapeHtml(const std::string& text);

}  // namespace campus_server
