#pragma once
// A throw-away PostgreSQL cluster under a temporary folder (initdb, pg_ctl), for the server's tests.
// Available() is false, with Why() saying so, where the binaries are not installed.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempDir.h"

class PostgresCluster {
public:
    PostgresCluster(int firstPort, int lastPort) {
        namespace fs = std::filesystem;
        for (const char* v : {"17", "16", "15", "14", "13"}) {
            fs::path b = fs::path("/usr/lib/postgresql") / v / "bin";
            if (fs::exists(b / "initdb") && fs::exists(b / "pg_ctl")) {
                bin_ = b;
                break;
            }
        }
        if (bin_.empty()) {
            why_ = "PostgreSQL binaries (initdb, pg_ctl) are not installed";
            return;
        }
        // initdb refuses to run as root: run the cluster as the postgres account then.
        if (geteuid() == 0) {
            if (std::system("id -u postgres >/dev/null 2>&1") != 0) {
                why_ = "running as root without a postgres account";
                return;
            }
            as_ = "runuser -u postgres -- ";
            std::system(("chown postgres " + dir_.Path().string()).c_str());
        }
        data_ = dir_.Path() / "data";
        const std::string log = (dir_.Path() / "log").string();
        if (Run(bin_ / "initdb", "-A trust -U postgres -D " + data_.string() + " >" + log + " 2>&1") != 0) {
            why_ = "initdb failed (see " + log + ")";
            return;
        }
        // The server writes its own log (as its own account). Tests running side by side each take
        // the next free port.
        const std::string serverLog = (data_ / "server.log").string();
        for (int port = firstPort; port <= lastPort && !started_; ++port) {
            const std::string opts =
                "-p " + std::to_string(port) + " -k " + dir_.Path().string() + " -c listen_addresses=''";
            if (Run(bin_ / "pg_ctl", "-D " + data_.string() + " -l " + serverLog + " -w -o \"" + opts +
                                         "\" start >>" + log + " 2>&1") == 0) {
                port_ = port;
                started_ = true;
            }
        }
        if (!started_) why_ = "pg_ctl start failed";
    }
    ~PostgresCluster() {
        if (started_) Run(bin_ / "pg_ctl", "-D " + data_.string() + " -m immediate stop >/dev/null 2>&1");
    }
    bool Available() const { return started_; }
    // Runs one SQL command (a test's clean start).
    bool Sql(const std::string& command) const {
        return std::system(((bin_ / "psql").string() + " -q \"" + Connection() + "\" -c \"" + command +
                            "\" >/dev/null 2>&1").c_str()) == 0;
    }
    const std::string& Why() const { return why_; }
    std::string Connection() const {
        return "host=" + dir_.Path().string() + " port=" + std::to_string(port_) + " dbname=postgres user=postgres";
    }

private:
    int Run(const std::filesystem::path& exe, const std::string& args) const {
        return std::system((as_ + exe.string() + " " + args).c_str());
    }
    TempDir dir_;
    int port_ = 0;
    std::filesystem::path bin_, data_;
    std::string as_, why_;
    bool started_ = false;
};
