// campus-server: receives the game's analytics reports, answers its clock, shows a dashboard.
//   campus-server --listen 127.0.0.1:18080 --data campus-analytics.db
#include <CLI/CLI.hpp>

#include <csignal>
#include <fstream>
#include <iostream>

#include "HttpServer.h"
#include "Storage.h"

namespace {
// A signal handler receives only the signal number, so it finds the server through this global.
campus_server::HttpServer* g_server = nullptr;
void OnSignal(int) {
    if (g_server) g_server->Stop();
}
}  // namespace

// Settings are checked before the storage is opened, so a bad command line creates no database.
// Bad settings return 3, storage or listening failures 1, and parse errors the code CLI11 picks.
int main(int argc, char** argv) {
    CLI::App app{"campus-server: the Campus analytics server (dashboard at /dashboard)."};
    std::string listen = "127.0.0.1:18080", data = "campus-analytics.db", postgres, tokenFile;
    bool quiet = false;
    app.add_option("--listen", listen, "Address and port to listen on (loopback by default)");
    app.add_option("--data", data, "SQLite database file");
    app.add_option("--postgres", postgres, "PostgreSQL connection string (instead of --data)");
    app.add_option("--token-file", tokenFile, "File holding the dashboard token (needed beyond loopback)");
    app.add_flag("--quiet", quiet, "No request log lines");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Also the way out for --help, which CLI11 raises as a ParseError; exit prints the text
        // and returns 0 for it.
        return app.exit(e);
    }
    campus_server::ServerOptions options;
    options.quiet = quiet;
    // The last colon splits host from port, so "[::1]:18080" gives "[::1]" and "18080".
    const auto colon = listen.rfind(':');
    if (colon == std::string::npos) {
        std::cerr << "campus-server: --listen takes ADDR:PORT\n";
        return 3;
    }
    options.host = listen.substr(0, colon);
    // Takes the brackets off an IPv6 address: "[::1]" becomes "::1".
    if (options.host.size() > 2 && options.host.front() == '[') options.host = options.host.substr(1, options.host.size() - 2);
    try {
        // stoi throws on an empty, non-numeric or too large port; the -1 then fails the range
        // check below.
        options.port = std::stoi(listen.substr(colon + 1));
    } catch (...) {
        options.port = -1;
    }
    if (options.port <= 0 || options.port > 65535) {
        std::cerr << "campus-server: bad port in --listen\n";
        return 3;
    }
    if (!tokenFile.empty()) {
        std::ifstream in(tokenFile);
        std::getline(in, options.dashboardToken);
        // Drops trailing blanks such as the '\r' of a CRLF file. The cast is needed because
        // isspace is undefined for negative char values.
        while (!options.dashboardToken.empty() && std::isspace(static_cast<unsigned char>(options.dashboardToken.back())))
            options.dashboardToken.pop_back();
        // A last line without a newline sets only eofbit, so it still counts as read. A missing or
        // empty file sets failbit and stops here.
        if (!in && options.dashboardToken.empty()) {
            std::cerr << "campus-server: cannot read the token file\n";
            return 3;
        }
    }
    if (!campus_server::IsLoopback(options.host) && options.dashboardToken.empty()) {
        std::cerr << "campus-server: listening beyond this machine needs --token-file for the dashboard\n";
        return 3;
    }
    // Declared before the server, which is given a reference to it, so it is destroyed after the
    // server.
    std::unique_ptr<campus_server::Storage> storage;
    try {
        // A connection string wins over --data, even when both are given.
        storage = postgres.empty() ? campus_server::OpenSqlite(data) : campus_server::OpenPostgres(postgres);
    } catch (const campus_server::StorageError& e) {
        std::cerr << "campus-server: " << e.what() << "\n";
        return 1;
    }
    if (!storage) {
        std::cerr << "campus-server: this build has no PostgreSQL support\n";
        return 1;
    }
    campus_server::HttpServer server(*storage, options);
    // Set before the handlers are installed, so a signal they catch finds the server.
    g_server = &server;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::cout << "campus-server: listening on " << listen << ", dashboard at /dashboard" << std::endl;
    // The shutdown path is a signal calling Stop, after which Run returns and main ends normally.
    if (!server.Run()) {
        std::cerr << "campus-server: cannot listen on " << listen << "\n";
        return 1;
    }
    return 0;
}
