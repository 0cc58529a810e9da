// campus-server: every path's answers, refusals of bad input, the dashboard, on both storages.
#include <gtest/gtest.h>

#include <memory>

#include "Routes.h"
#include "Storage.h"
#include "net/WireRecords.h"
#include "support/PostgresCluster.h"

namespace {

using namespace campus_server;
namespace Wire = Managers::Wire;

// In milliseconds: 1700000000 s is 22:13:20 UTC on that day, and the extra 123 shows whether the
// clock path keeps the milliseconds.
constexpr int64_t kNow = 1700000000123;  // 2023-11-14 UTC
constexpr int kPostgresFirstPort = 18690, kPostgresLastPort = 18699;

Managers::AppInfo App(std::string uid = "u1", std::string chn = "desktop") {
    Managers::AppInfo a;
    a.pkg = "school";
    a.chn = std::move(chn);
    a.ver = "0.1.0";
    a.uid = std::move(uid);
    a.sig = "s";
    return a;
}

// The fields left out, the query and the closing flag, keep their defaults. Tests that need them
// build the Request by hand.
Request Post(std::string path, std::string body) {
    return {"POST", std::move(path), "application/json", std::move(body)};
}

// Without a save, `dataInfo.value` is left as constructed. The report is still valid, but it must
// not count as a reported save.
std::string GameReport(const std::string& uid, double money, int diamond, bool withSave) {
    Managers::GameInfo g;
    g.appInfo = App(uid);
    if (withSave) g.dataInfo.value = nlohmann::ordered_json{{"diamond", diamond}, {"money", money}, {"maps", nlohmann::json::array()}};
    return Wire::Write(g);
}

// The summary counts `opt` 1 as watched and `opt` 2 as not watched.
std::string AdReport(int loc, int opt) {
    Managers::AdInfo a;
    a.loc = loc;
    a.type = 1;
    a.opt = opt;
    a.pkg = "school";
    a.uid = "u1";
    return Wire::Write(a);
}

// `value` is JSON text carried inside a JSON string, so the server has to parse twice. Passing a
// text of one's own replaces the valid LevelData, which lets a test break the inner document while
// the outer one stays sound.
std::string Purchase(int levelType, std::string value = "") {
    Managers::CustomEvent e;
    e.uid = "u1";
    e.reportTime = "11/15/2023 06:13:20";
    e.value = value.empty() ? Wire::Write(Managers::LevelData{1, 3, 1, 2, levelType, 1}) : value;
    return Wire::Write(e);
}

// Both storages: SQLite always, PostgreSQL where a throw-away cluster can start.
class ServerRoutes : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "postgres") {
            // Being static, the cluster is started once and shared by the later tests of the
            // process. Its rows would therefore outlive a test, which is why the table is dropped
            // before the storage is opened.
            static std::unique_ptr<PostgresCluster> cluster;
            if (!cluster) cluster = std::make_unique<PostgresCluster>(kPostgresFirstPort, kPostgresLastPort);
            // A skip in SetUp keeps the test body from running, so `storage` and `routes` are not
            // used while still null.
            if (!cluster->Available()) GTEST_SKIP() << "PostgreSQL skipped: " << cluster->Why();
            cluster->Sql("DROP TABLE IF EXISTS reports");  // a fresh table per test
            storage = OpenPostgres(cluster->Connection());
            if (!storage) GTEST_SKIP() << "PostgreSQL skipped: this build has no libpq";
        } else {
            storage = OpenSqlite(":memory:");
        }
        // The fixed clock makes the day and the time answer exact values that the tests can
        // compare.
        routes = std::make_unique<Routes>(*storage, [] { return kNow; });
    }
    Response Do(const Request& r) { return routes->Handle(r); }
    // `routes` refers to `*storage`. Members are destroyed in reverse order, so `storage` must
    // stay declared before it.
    std::unique_ptr<Storage> storage;
    std::unique_ptr<Routes> routes;
};

// An answer without `busMsg` gives an empty string, which then fails the comparison; a body that
// is not JSON throws and fails the test.
std::string Message(const Response& r) {
    return nlohmann::json::parse(r.body).value("busMsg", "");
}

}  // namespace

TEST_P(ServerRoutes, BadInputIsRefusedWithItsReasonAndNothingIsStored) {
    const Summary before = storage->Summarise();
    // The variants below each start from this valid report and change one thing, so a refusal can
    // come from nothing but that change.
    const std::string start = Wire::Write(App());
    auto withoutSig = nlohmann::json::parse(start);
    withoutSig.erase("sig");
    auto wrongType = nlohmann::json::parse(start);
    wrongType["sceneId"] = "two";
    auto extra = nlohmann::json::parse(start);
    extra["evil"] = 1;
    auto tooLong = nlohmann::json::parse(start);
    tooLong["uid"] = std::string(600, 'x');
    auto hugeInt = nlohmann::json::parse(start);
    // 2 to the power 40 is a proper JSON integer but lies beyond 32 bits, so it passes the type
    // check and must fail on the range. The LL suffix is needed, as shifting a plain int that far
    // is undefined.
    hugeInt["sceneId"] = 1LL << 40;
    struct Case {
        const char* name;
        Request request;
        int status;
        std::string message;  // a part of the answer's busMsg
    };
    // Some rows also fix the order of the checks: 9000 spaces are no JSON either, yet the answer
    // is 413, so size is tested before parsing. The exponent row is well-formed but too large for
    // a double, and in the UTF-8 row the second byte cannot continue the first.
    const std::vector<Case> cases = {
        {"GET on a report", {"GET", "/report/count/start", "application/json", start}, 405, "takes POST"},
        {"POST on the clock", Post("/game/time/latest", "{}"), 405, "takes GET"},
        {"plain text", {"POST", "/report/count/start", "text/plain", start}, 415, "application/json"},
        {"unknown path", Post("/report/count/other", start), 404, "no such path"},
        {"too large", Post("/report/count/adv", std::string(9000, ' ')), 413, "larger than"},
        {"not json", Post("/report/count/start", "{pkg:"), 400, "no JSON"},
        {"an array", Post("/report/count/start", "[1,2]"), 400, "no JSON object"},
        {"number overflow", Post("/report/count/start", "3E76607725"), 400, "no JSON"},
        {"not UTF-8", Post("/report/count/start", "{\"pkg\":\"\xde\xd1\"}"), 400, "no JSON"},
        {"missing key", Post("/report/count/start", withoutSig.dump()), 400, "sig: missing"},
        {"wrong type", Post("/report/count/start", wrongType.dump()), 400, "sceneId: expected an integer"},
        {"unknown key", Post("/report/count/start", extra.dump()), 400, "evil: unknown key"},
        {"long text", Post("/report/count/start", tooLong.dump()), 400, "uid: too long"},
        {"huge integer", Post("/report/count/start", hugeInt.dump()), 400, "sceneId: integer out of range"},
        {"nested wrong", Post("/report/count/data", R"({"appInfo":1,"userInfo":{},"dataInfo":null,"isFirstSend":true,"sceneId":1})"),
         400, "appInfo: expected an object"},
        {"save without money", Post("/report/count/data", GameReport("u1", 0, 0, false).replace(0, 0, "")), 200, "ok"},
        {"value not json", Post("/report/event/report", Purchase(4, "{oops")), 400, "value: is no JSON text"},
        {"value wrong shape", Post("/report/event/report", Purchase(4, R"({"mapId":1})")), 400, "value.buildingId: missing"},
        {"value bad kind", Post("/report/event/report", Purchase(4, Wire::Write(Managers::LevelData{1, 0, 0, 0, 9, 1}))), 400,
         "levelType: must be 2, 3 or 4"},
        {"dashboard elsewhere without token", {"GET", "/dashboard", "", "", "", false}, 401, "token"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Response r = Do(c.request);
        EXPECT_EQ(r.status, c.status);
        // Refusals are JSON on every path tried here, even on the dashboard, which answers HTML
        // when it succeeds.
        EXPECT_EQ(r.contentType, "application/json");
        EXPECT_NE(Message(r).find(c.message), std::string::npos) << Message(r);
    }
    // Only the one sound report (a game report without a save) was kept.
    const Summary after = storage->Summarise();
    // The stored game report adds no day, because days are counted from start reports.
    EXPECT_EQ(after.days.size(), before.days.size());
    EXPECT_EQ(after.adverts.size(), 0u);
    EXPECT_EQ(after.purchases.size(), 0u);
    EXPECT_EQ(after.savesReported, 0);
}

TEST_P(ServerRoutes, GoodReportsAreStoredAndTheDashboardSumsThem) {
    EXPECT_EQ(Do(Post("/report/count/start", Wire::Write(App("u1")))).status, 200);
    EXPECT_EQ(Do(Post("/report/count/start", Wire::Write(App("u1")))).status, 200);
    // The quotes and SQL words must be kept as plain text; if they were executed, the table would
    // be gone and the counts below would fail. The channel carries markup for the page check
    // further down.
    EXPECT_EQ(Do(Post("/report/count/start", Wire::Write(App("u2', 'x'); DROP TABLE reports; --", "<script>alert(1)</script>")))).status, 200);
    EXPECT_EQ(Do(Post("/report/count/data", GameReport("u1", 100.5, 3, true))).status, 200);
    // The newest save of a player replaces the older one: 2500.25 for u1 plus 1000 for u2 gives
    // 3500.25, and the diamonds give 7 + 1 = 8. The later report of u2 without a save must not
    // wipe its 1000.
    EXPECT_EQ(Do(Post("/report/count/data", GameReport("u1", 2500.25, 7, true))).status, 200);  // latest counts
    EXPECT_EQ(Do(Post("/report/count/data", GameReport("u2", 1000, 1, true))).status, 200);
    EXPECT_EQ(Do(Post("/report/count/data", GameReport("u2", 0, 0, false))).status, 200);
    // Place 2 gets options 1, 2 and 1, so two watched and one not; place 4 gets one watched. The
    // first element is written as a pair to give the whole list its type.
    for (auto [loc, opt] : {std::pair{2, 1}, {2, 2}, {4, 1}, {2, 1}}) {
        const Response r = Do(Post("/report/count/adv", AdReport(loc, opt)));
        EXPECT_EQ(r.status, 200);
        const auto answer = Wire::Read<Managers::AdParam>(nlohmann::json::parse(r.body));
        EXPECT_EQ(answer.data.adType, 0) << "the game keeps its advert kind";
    }
    EXPECT_EQ(Do(Post("/report/event/report", Purchase(2))).status, 200);
    EXPECT_EQ(Do(Post("/report/event/report", Purchase(4))).status, 200);
    EXPECT_EQ(Do(Post("/report/event/report", Purchase(4))).status, 200);
    Managers::CostInfo cost;
    EXPECT_EQ(Do(Post("/report/count/cost", Wire::Write(cost))).status, 200);

    const Response time = Do({"GET", "/game/time/latest", "", ""});
    EXPECT_EQ(Wire::ReadServerTime(nlohmann::json::parse(time.body)), kNow);
    const Response param = Do({"GET", "/analyze/online/param", "", "", "pkg=school&chn=ANDROID&ver=all"});
    EXPECT_EQ(param.status, 200);
    EXPECT_NO_THROW(Wire::Read<Managers::AdConfig>(nlohmann::json::parse(param.body)));

    const Summary s = storage->Summarise();
    ASSERT_EQ(s.days.size(), 1u);
    // The day is that of the server's clock in UTC. Eight hours further east it would already be
    // the 15th.
    EXPECT_EQ(s.days[0].day, "2023-11-14");
    EXPECT_EQ(s.days[0].starts, 3);
    EXPECT_EQ(s.days[0].players, 2);
    ASSERT_EQ(s.adverts.size(), 2u);
    // Reading by index relies on the summary listing the adverts by ascending `loc`.
    EXPECT_EQ(s.adverts[0].loc, 2);
    EXPECT_EQ(s.adverts[0].watched, 2);
    EXPECT_EQ(s.adverts[0].notWatched, 1);
    EXPECT_EQ(s.adverts[1].watched, 1);
    EXPECT_DOUBLE_EQ(s.money, 3500.25);
    EXPECT_EQ(s.diamonds, 8);
    EXPECT_EQ(s.savesReported, 2);
    ASSERT_EQ(s.purchases.size(), 2u);
    // One purchase of kind 2 and two of kind 4 form two groups, the second holding 2.
    EXPECT_EQ(s.purchases[1].count, 2);

    const Response page = Do({"GET", "/dashboard", "", ""});
    EXPECT_EQ(page.status, 200);
    // rfind from position 0 tests for a prefix, so a charset may follow the type.
    EXPECT_EQ(page.contentType.rfind("text/html", 0), 0u);
    EXPECT_EQ(page.body.find("<script>"), std::string::npos) << "client text is escaped";
    // The missing tag alone would also pass if the channel were not shown at all; this proves it
    // is shown, in escaped form.
    EXPECT_NE(page.body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_EQ(page.body.find("http"), std::string::npos) << "self-contained: nothing fetched from elsewhere";
    EXPECT_NE(page.body.find("<td>2023-11-14</td><td>3</td><td>2</td>"), std::string::npos);
}

TEST_P(ServerRoutes, AFullyBuiltSaveFits) {
    // A large save: every campus filled with many buildings, rooms and items.
    nlohmann::ordered_json save{{"diamond", 5}, {"money", 1.5}};
    nlohmann::json maps = nlohmann::json::array();
    for (int m = 0; m < 2; ++m) {
        nlohmann::json buildings = nlohmann::json::array();
        for (int b = 0; b < 20; ++b) {
            nlohmann::json rooms = nlohmann::json::array();
            for (int r = 0; r < 12; ++r) {
                nlohmann::json items = nlohmann::json::array();
                // nlohmann turns a braced list of pairs that begin with strings into an object, so
                // each push adds one item object.
                for (int i = 0; i < 30; ++i) items.push_back({{"id", 1000 + i}, {"lv", 10}, {"isBuilt", 1}});
                rooms.push_back({{"id", r}, {"isBuilt", 1}, {"items", items}});
            }
            buildings.push_back({{"id", b}, {"isBuilt", 1}, {"rooms", rooms}});
        }
        // The doubled braces make an object with one key; a single pair of braces would give an
        // array of two elements.
        maps.push_back({{"buildings", buildings}});
    }
    save["maps"] = maps;
    Managers::GameInfo g;
    g.appInfo = App();
    g.dataInfo.value = save;
    const std::string body = Wire::Write(g);
    // 2 x 20 x 12 x 30 makes 14400 items of about 32 bytes, some 460 KB, above the 409600 checked
    // here. The check keeps the sample from shrinking unnoticed. The advert path refuses 9000
    // bytes, so the limit differs by path.
    EXPECT_GT(body.size(), 400u * 1024);
    EXPECT_EQ(Do(Post("/report/count/data", body)).status, 200);
}

// Every TEST_P runs once per value, and the lambda puts the value into the test's name. googletest
// accepts just letters, digits and underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(Storages, ServerRoutes, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });
