// Loopback load test of campus-server: a bounded number of advert reports through the game's own web
// client, as fast as the bound allows. Stops by itself; reports the rate, the 5xx count and the
// resident memory before and after (goal: 1000 reports/s, no 5xx, flat memory).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "HttpServer.h"
#include "Storage.h"
#include "engine/net/CurlHttpClient.h"
#include "net/WireRecords.h"

namespace {

// Reports per iteration; with the two iterations registered below, a full run sends 6000.
constexpr int kReports = 3000;
// Ends an iteration whose replies come too slowly. The rate divides the replies by the time really
// taken, so 1500 replies in 60 s would read 25 per second.
constexpr double kMaxSeconds = 60;

// The second field of statm is the resident size in pages; the factor 4 turns 4 KiB pages into
// KiB, so 1000 pages give 4000.
long ResidentKb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * 4;
}

void BM_ServerLoad(benchmark::State& state) {
    const std::string db = "/tmp/campus-bench-server-" + std::to_string(::getpid()) + ".db";
    auto storage = campus_server::OpenSqlite(db);
    campus_server::ServerOptions so;
    // No fixed port is asked for here; the URL below takes the one the server reports after Start.
    so.port = 0;
    so.quiet = true;
    campus_server::HttpServer server(*storage, so);
    if (server.Start() < 0) {
        state.SkipWithError("no free loopback port in 18600-18699");
        return;
    }
    engine::net::CurlHttpClient::Options o;
    o.workers = 4;
    o.maxPending = 256;
    engine::net::CurlHttpClient client(o);
    Managers::AdInfo ad;
    ad.loc = 2;
    ad.type = 1;
    ad.opt = 1;
    ad.uid = "bench";
    const std::string body = Managers::Wire::Write(ad);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/report/count/adv";
    for (auto _ : state) {
        int sent = 0, done = 0, serverErrors = 0, failed = 0;
        const long before = ResidentKb();
        const auto start = std::chrono::steady_clock::now();
        auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
        // Waits on replies, not on sends, so the last requests in flight are counted too.
        while (done < kReports && elapsed() < kMaxSeconds) {
            // Tops the client up until 256 requests are pending or all 3000 are sent; the bound
            // keeps the queue from growing with the report count.
            while (sent < kReports && client.Pending() < o.maxPending) {
                client.Send({"POST", url, {{"Content-Type", "application/json"}}, body},
                            [&](const engine::net::HttpResponse& r) {
                                ++done;
                                if (!r.transportOk) ++failed;
                                else if (r.status >= 500) ++serverErrors;
                            });
                ++sent;
            }
            client.Pump();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const double seconds = elapsed();
        // Counters are assigned, not added, so the figures shown come from the last iteration.
        state.counters["reports_per_s"] = done / seconds;
        state.counters["5xx"] = serverErrors;
        state.counters["failed"] = failed;
        state.counters["rss_kb_before"] = static_cast<double>(before);
        state.counters["rss_kb_after"] = static_cast<double>(ResidentKb());
    }
    server.Stop();
    std::remove(db.c_str());
    // SQLite keeps these two files beside a database in write-ahead mode.
    std::remove((db + "-wal").c_str());
    std::remove((db + "-shm").c_str());
}

}  // namespace

// Client and server work on other threads, so wall time is measured; this thread's processor time
// would leave their work out.
BENCHMARK(BM_ServerLoad)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
