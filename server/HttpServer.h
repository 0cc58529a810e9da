#pragma once
// campus-server's sockets: cpp-httplib in front of Routes. Each request is logged as one line
// (method, path, status), never with its body or query, so no credential reaches the log.
#include <memory>
#include <string>
#include <thread>

#include "Routes.h"

namespace httplib {
class Server;
}

namespace campus_server {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 18080;  // 0: the first free port from firstPort to lastPort
    int firstPort = 18600, lastPort = 18699;
    // Needed for the dashboard when the server listens beyond this machine.
    std::string dashboardToken;
    bool quiet = false;  // no request log lines
};

bool IsLoopback(const std::string& host);

class HttpServer {
public:
    HttpServer(Storage& storage, ServerOptions options);
    ~HttpServer();
    // Binds and serves on a thread; the port in use, or -1 when none could be bound.
    int Start();
    // Serves on the calling thread until Stop.
    bool Run();
    void Stop();
    int Port() const { return port_; }

private:
    bool Bind();
    Storage& storage_;
    ServerOptions options_;
    Routes routes_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = -1;
};

}  // namespace campus_server
