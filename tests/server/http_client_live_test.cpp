// The real web client and the real server over loopback: answers, limits, a stalled server, TLS, and
// a headless game reporting to campus-server.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "HttpServer.h"
#include "Storage.h"
#include "engine/net/CurlHttpClient.h"
#include "engine/store/Settings.h"
#include "foundation/TimeUtil.h"
#include "net/NetworkManager.h"
#include "scenario/ScenarioFixture.h"
#include "support/TempDir.h"

namespace {

using engine::net::CurlHttpClient;
using engine::net::HttpRequest;
using engine::net::HttpResponse;

// Pumps until `n` completions arrived or the wall-clock budget ran out.
bool PumpUntil(engine::net::HttpClient& client, const std::function<bool()>& done, double seconds = 20) {
    // The steady clock sets the deadline because a change of the system time cannot shorten or
    // stretch it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the deadline, so one that already holds returns true without
    // a pump, and one met by the last pump still counts even if the budget has just run out.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // The callbacks in these tests write plain locals without a lock, so they rely on being
        // run from this call, on the test's own thread.
        client.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A listening socket that accepts connections and never answers.
class StalledServer {
public:
    StalledServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The servers in this file use separate port ranges (18600 to 18619, 18620 to 18639, 18640
        // to 18659, 18660 to 18679), so they do not compete for a port. The first successful bind
        // wins; if all twenty fail, `port` stays -1.
        for (int p = 18640; p < 18660; ++p) {
            a.sin_port = htons(p);
            if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                port = p;
                break;
            }
        }
        // Nothing ever calls accept(). The kernel completes the handshakes from this backlog by
        // itself, so a client connects, sends its request and then waits until its own timeout
        // ends the call.
        listen(fd_, 64);
    }
    ~StalledServer() { close(fd_); }
    int port = -1;

private:
    int fd_ = -1;
};

// A small httplib server on a free port of our range.
struct TestServer {
    httplib::Server server;
    std::thread thread;
    int port = -1;
    void Start() {
        for (int p = 18620; p < 18640 && port < 0; ++p)
            if (server.bind_to_port("127.0.0.1", p)) port = p;
        // The bind was done on the caller's thread, so `port` is settled before this thread
        // starts. The wait that follows returns once the server is running, so the first request
        // of a test finds it serving.
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TestServer() {
        // The order matters: the thread sits in listen_after_bind() until stop() ends it, so
        // joining first would wait forever. The joinable() test covers a server that was never
        // started.
        server.stop();
        if (thread.joinable()) thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
};

}  // namespace

TEST(HttpClientLive, AnswersLimitsAndRefusedAddresses) {
    TestServer s;
    // The answer joins content type and body with a bar, so comparing one string proves that both
    // the header and the body arrived.
    s.server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    s.server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        // 3000 bytes against the limit of 2000 set below, so this answer has to fail in the client
        // although the server sent it properly.
        res.set_content(std::string(3000, 'x'), "text/plain");
    });
    s.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    s.Start();
    ASSERT_GT(s.port, 0);

    CurlHttpClient::Options o;
    o.maxResponseBytes = 2000;
    CurlHttpClient client(o);
    struct Case {
        const char* name;
        HttpRequest request;
        bool transportOk;
        long status;
        std::string body;   // expected answer (transport ok)
        std::string error;  // part of the error (transport failed)
    };
    // An HTTP error is not a transport failure: the 404 row expects `transportOk` with status 404.
    // Refused addresses and the oversized answer are transport failures, told through the same
    // callback with an error text.
    const std::vector<Case> cases = {
        {"post", {"POST", s.Url("/echo"), {{"Content-Type", "application/json"}}, R"({"a":1})"}, true, 200,
         R"(application/json|{"a":1})", ""},
        {"status", {"GET", s.Url("/missing")}, true, 404, "", ""},
        {"oversized", {"GET", s.Url("/big")}, false, 0, "", "larger than 2000 bytes"},
        {"plain http elsewhere", {"GET", "http://example.com/x"}, false, 0, "", "only used to this machine"},
        {"other scheme", {"GET", "file:///etc/passwd"}, false, 0, "", "only http and https"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<HttpResponse> got;
        client.Send(c.request, [&](const HttpResponse& r) { got = r; });
        // This has to be an ASSERT, because the lines after it read through `got`, which is empty
        // until the callback has run.
        ASSERT_TRUE(PumpUntil(client, [&] { return got.has_value(); }));
        EXPECT_EQ(got->transportOk, c.transportOk) << got->error;
        if (c.transportOk) {
            EXPECT_EQ(got->status, c.status);
            EXPECT_EQ(got->body, c.body);
        } else {
            // Just a part of the text is compared, so the rest of the message may change without
            // breaking the row.
            EXPECT_NE(got->error.find(c.error), std::string::npos) << got->error;
        }
    }
}

// Ten requests meet a bound of four: four are taken and six are dropped, and all ten callbacks
// must still run, 4 + 6 = 10.
TEST(HttpClientLive, AStalledServerNeverHoldsTheCallerAndTheBoundHolds) {
    StalledServer stalled;
    ASSERT_GT(stalled.port, 0);
    CurlHttpClient::Options o;
    o.workers = 2;
    o.maxPending = 4;
    o.timeoutMs = 300;
    o.connectTimeoutMs = 300;
    CurlHttpClient client(o);
    const std::string url = "http://127.0.0.1:" + std::to_string(stalled.port) + "/report/count/data";
    int done = 0, dropped = 0, timedOut = 0;
    int accepted = 0;
    // Send answers whether the request was taken, and adding that up as 0 or 1 gives the number
    // accepted.
    for (int i = 0; i < 10; ++i)
        accepted += client.Send({"POST", url, {}, "{}"}, [&](const HttpResponse& r) {
            ++done;
            if (r.error.find("dropped") != std::string::npos) ++dropped;
            else if (!r.transportOk) ++timedOut;
        });
    // Every send returned without waiting for the network.
    EXPECT_EQ(done, 0);
    // The count of zero just above covers the dropped requests too: their callbacks also wait for
    // a pump instead of running inside Send.
    EXPECT_EQ(accepted, 4);
    EXPECT_LE(client.Pending(), 4u);
    // With one request per worker, four requests of 300 ms on two workers take about 600 ms, far
    // below the 20 second budget.
    ASSERT_TRUE(PumpUntil(client, [&] { return done == 10; }));
    EXPECT_EQ(dropped, 6);
    EXPECT_EQ(timedOut, 4);
    EXPECT_EQ(client.Pending(), 0u);
}

TEST(HttpClientLive, TimeOutsFreeTheServerTimeGuard) {
    StalledServer stalled;
    scenario::ScenarioGame g(":memory:", 7, 1);
    CurlHttpClient::Options o;
    o.timeoutMs = 300;
    // The engine owns the client from here on, so the test no longer pumps it directly. Client and
    // base address must both be set before GetServerTime sends its request.
    g.Engine().SetHttp(std::make_unique<CurlHttpClient>(o));
    g.Engine().GetSettings().SetString(Managers::NetworkManager::kBaseUrlKey,
                                       "http://127.0.0.1:" + std::to_string(stalled.port));
    auto* net = Managers::NetworkManager::GetInstance();
    int errors = 0;
    net->GetServerTime({}, [&] { ++errors; });
    EXPECT_TRUE(net->IsGettingNetWork);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The timeout runs in real time while Step advances game time, hence the short sleep in the
    // loop. The deadline turns a flag that is never lowered into a failed check instead of a hang.
    while (net->IsGettingNetWork && std::chrono::steady_clock::now() < end) {
        g.Engine().Step(scenario::kDt);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(net->IsGettingNetWork);
    EXPECT_EQ(errors, 1);
    EXPECT_GE(TimeUtil::ServerTime().year, 2024) << "the guarded local clock serves meanwhile";
}

TEST(HttpClientLive, TlsIsVerifiedAgainstTheGivenAuthorities) {
    TempDir dir;
    const std::string d = dir.Path().string();
    // Makes a throw-away authority and a server certificate signed by it, all inside the temporary
    // directory. The address goes in as a subjectAltName through the extension file, because
    // clients match an IP address against that entry. The commands are chained with &&, so one
    // failure makes the whole result non-zero and the test is skipped.
    const std::string openssl =
        "cd " + d +
        " && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj /CN=campus-test-ca"
        " >/dev/null 2>&1"
        " && openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj /CN=127.0.0.1 >/dev/null 2>&1"
        " && printf 'subjectAltName=IP:127.0.0.1' > ext.cnf"
        " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2"
        " -extfile ext.cnf >/dev/null 2>&1";
    if (std::system(openssl.c_str()) != 0) GTEST_SKIP() << "openssl could not make the test certificates";
    httplib::SSLServer server((d + "/server.pem").c_str(), (d + "/server.key").c_str());
    ASSERT_TRUE(server.is_valid());
    server.Get("/game/time/latest", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"data":{"time":1}})", "application/json");
    });
    int port = -1;
    for (int p = 18660; p < 18680 && port < 0; ++p)
        if (server.bind_to_port("127.0.0.1", p)) port = p;
    ASSERT_GT(port, 0);
    std::thread t([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/game/time/latest";
    // The same server is asked twice. The authority was created moments ago, so the system's own
    // list cannot know it, and the second handshake must fail.
    for (bool withCa : {true, false}) {
        SCOPED_TRACE(withCa ? "test CA" : "system CAs");
        CurlHttpClient::Options o;
        if (withCa) o.caFile = d + "/ca.pem";
        CurlHttpClient client(o);
        std::optional<HttpResponse> got;
        client.Send({"GET", url}, [&](const HttpResponse& r) { got = r; });
        ASSERT_TRUE(PumpUntil(client, [&] { return got.has_value(); }));
        EXPECT_EQ(got->transportOk, withCa) << got->error;
        // Looking for "certificate" proves that the call failed on verification and not, say, on a
        // refused connection.
        if (withCa) EXPECT_EQ(got->status, 200);
        else EXPECT_NE(got->error.find("certificate"), std::string::npos) << got->error;
    }
    server.stop();
    t.join();
}

TEST(HttpClientLive, AHeadlessGameReportsToCampusServer) {
    // The server works on this storage by reference, so it is declared first and thereby destroyed
    // last.
    auto storage = campus_server::OpenSqlite(":memory:");
    campus_server::ServerOptions so;
    so.port = 0;
    so.firstPort = 18600;
    so.lastPort = 18619;
    so.quiet = true;
    campus_server::HttpServer server(*storage, so);
    const int port = server.Start();
    ASSERT_GT(port, 0);

    scenario::ScenarioGame g(":memory:", 7, 1);
    // Client and address are set before Load, so that the start report already goes to this
    // server.
    g.Engine().SetHttp(std::make_unique<CurlHttpClient>());
    g.Engine().GetSettings().SetString(Managers::NetworkManager::kBaseUrlKey,
                                       "http://127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(g.Load());
    // Let the start report, the first game report (with the save) and the clock arrive.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The loop checks nothing itself. If time runs out, the expectations below show which of the
    // three arrivals is absent.
    while (std::chrono::steady_clock::now() < end) {
        g.Engine().Step(scenario::kDt);
        const auto s = storage->Summarise();
        if (!s.days.empty() && s.savesReported == 1 && TimeUtil::ServerTime().year >= 2024) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const auto s = storage->Summarise();
    ASSERT_EQ(s.days.size(), 1u);
    EXPECT_EQ(s.days[0].starts, 1);
    EXPECT_EQ(s.savesReported, 1);
    // The game's money is a float and the summary's a double, so the sum is narrowed before
    // comparing. The money must also not have moved since the report was sent.
    EXPECT_FLOAT_EQ(static_cast<float>(s.money), g.Data().GetMoney());
    EXPECT_GE(TimeUtil::ServerTime().year, 2024) << "the server's clock answered";
    server.Stop();
}
