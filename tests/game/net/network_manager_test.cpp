// The analytics client: records on the wire, answers, the server clock and its local stand-in.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/net/FakeHttpClient.h"
#include "engine/store/Settings.h"
#include "foundation/Constant.h"
#include "foundation/Global.h"
#include "foundation/TimeUtil.h"
#include "net/NetworkManager.h"
#include "net/ServerClock.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"
#include "support/ScriptedHost.h"

using Managers::NetworkManager;
using Constant::Config;
namespace Wire = Managers::Wire;

namespace {

// Puts a scripted host and a fake HTTP client under the real network manager, so a test can read
// what was sent and choose the answer. The engine owns both; the members are borrowed pointers for
// looking inside and are valid as long as the engine keeps these objects.
class NetworkTest : public GameFixture {
protected:
    void SetUp() override {
        // The base makes the game, and Engine() is needed by everything that follows.
        GameFixture::SetUp();
        auto h = std::make_unique<ScriptedHost>();
        // The plain pointer is taken before the move, which leaves the unique_ptr empty.
        host = h.get();
        Engine().SetHost(std::move(h));
        auto f = std::make_unique<engine::net::FakeHttpClient>();
        http = f.get();
        Engine().SetHttp(std::move(f));
        // The trailing slash is deliberate: the expected addresses have a single slash before the
        // path, so the client must join the two parts without doubling it.
        Engine().GetSettings().SetString(NetworkManager::kBaseUrlKey, "https://stats.example/");
        // Eight hours ahead of UTC, in seconds. The times of day expected in the tests below rest
        // on it.
        Engine().GetClock().SetUtcOffset(8 * 3600);
        net = NetworkManager::GetInstance();
    }
    ScriptedHost* host = nullptr;
    engine::net::FakeHttpClient* http = nullptr;
    NetworkManager* net = nullptr;
};

}  // namespace

TEST_F(NetworkTest, IdentityComesFromTheHostAndTheStoredUid) {
    EXPECT_EQ(Config::Channel(), "test-channel");
    EXPECT_EQ(Config::UID(), "unique-1");
    // The host's id is also written to the settings, under this key.
    EXPECT_EQ(Engine().GetSettings().GetString("appInfo_uid"), "unique-1");
    EXPECT_EQ(Config::Pkg(), "school");
}

TEST_F(NetworkTest, RecordsAreWrittenByteForByte) {
    // Gives the sceneId and mapId of 2 in the records below.
    Global::curMapID() = Constant::MapID::ChuShi;
    // The version is asked of the engine, so a new build does not break the comparison.
    const std::string v = Engine().Version();
    // The block shared by the records. The spaces around the device name stay, which shows that it
    // is passed on untrimmed.
    const std::string common = R"("pkg":"school","chn":"test-channel","ver":")" + v +
                               R"(","uid":"unique-1","dev":"  Test Phone X  ","os":"TestOS 1")";
    EXPECT_EQ(Wire::Write(net->MakeAppInfo()),
              "{" + common +
                  R"(,"deviceId":"device-1","imei":"","androidId":"","sceneId":2,"oaid":"","sig":"secret-sign","ua":"ua-1"})");
    // Key order counts in a byte comparison. This record puts its own four fields before the
    // shared block, the others start with the block. An absent sdk is written as null, not left
    // out.
    EXPECT_EQ(Wire::Write(net->MakeAdInfo(3, 1, 2, 10000, 7, "c9")),
              R"({"loc":3,"type":1,"opt":2,"errorCode":10000,)" + common +
                  R"(,"plf":7,"codeId":"c9","sceneId":2,"sig":"secret-sign","ua":"ua-1","url":"url-1","sdk":null})");
    EXPECT_EQ(Wire::Write(net->MakeCostInfo(5, 6)), "{" + common + R"(,"type":5,"opt":6,"sceneId":2})");
    EXPECT_EQ(Wire::Write(Managers::UserInfo{}),
              R"({"activeDate":0,"shareNum":0,"shareCount":0,"pass":0,"level":0,"guide":0})");

    // An item upgrade in building position 3, room 1, item 2 of campus 2.
    Engine().GetClock().SetNow(std::chrono::system_clock::time_point{std::chrono::seconds{1700000000}});
    const auto level = NetworkManager::MakeLevelData(3, 1, 2, 4, 1);
    // The value is JSON text carried inside a JSON string, so its quotes arrive escaped and the
    // receiver has to parse it a second time.
    EXPECT_EQ(Wire::Write(net->MakeCustomEvent(level)),
              "{" + common +
                  R"(,"reportTime":"11/15/2023 06:13:20","key":"school_level","value":"{\"mapId\":2,\"buildingId\":3,\"roomId\":1,\"itemId\":2,\"levelType\":4,\"level\":1}"})");
}

TEST_F(NetworkTest, FirstGameReportCarriesTheSaveLaterOnesDoNot) {
    net->PostGame(true, true);
    net->PostGame(false, false);
    ASSERT_EQ(http->sent.size(), 2u);
    for (const auto& r : http->sent) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.url, "https://stats.example/report/count/data");
        ASSERT_EQ(r.headers.size(), 1u);
        EXPECT_EQ(r.headers[0], (std::pair<std::string, std::string>{"Content-Type", "application/json"}));
    }
    // Parsed rather than compared as text because the save is large; what matters is whether it is
    // there.
    const auto first = nlohmann::json::parse(http->sent[0].body);
    const auto later = nlohmann::json::parse(http->sent[1].body);
    EXPECT_TRUE(first["isFirstSend"].get<bool>());
    EXPECT_TRUE(first["dataInfo"].is_object());
    EXPECT_TRUE(first["dataInfo"].contains("maps"));
    EXPECT_FALSE(later["isFirstSend"].get<bool>());
    // The key stays in later reports with a null value, so a reader can rely on its presence.
    EXPECT_TRUE(later["dataInfo"].is_null());
    // An empty string from Check means that the record has the form expected of a GameInfo.
    EXPECT_EQ(Wire::Check<Managers::GameInfo>(first), "");
}

TEST_F(NetworkTest, EveryPathAndNothingWhenOff) {
    net->PostStart();
    net->PostAD(2, 1, 1, 0, 7, "c");
    // The -1 for room and item makes this a report about a building alone.
    net->PostCustomEvent(NetworkManager::MakeLevelData(0, -1, -1, 2, 1));
    net->PostData(1, 2);
    // This request carries chn=ANDROID, not the host's channel that the records use.
    net->PostAdConfig();
    net->GetServerTime();
    std::vector<std::string> urls;
    for (const auto& r : http->sent) urls.push_back(r.method + " " + r.url);
    // One request per call and in the order of the calls, so a missing or doubled report shows up
    // as well as a wrong path.
    EXPECT_EQ(urls, (std::vector<std::string>{
                        "POST https://stats.example/report/count/start",
                        "POST https://stats.example/report/count/adv",
                        "POST https://stats.example/report/event/report",
                        "POST https://stats.example/report/count/cost",
                        "GET https://stats.example/analyze/online/param?pkg=school&chn=ANDROID&ver=all",
                        "GET https://stats.example/game/time/latest",
                    }));

    http->sent.clear();
    // An empty base address is the off switch: the reports are dropped before they reach the HTTP
    // client.
    Engine().GetSettings().SetString(NetworkManager::kBaseUrlKey, "");
    net->PostStart();
    net->PostGame(true, true);
    net->PostAD(2, 1, 1, 0, 7, "c");
    EXPECT_TRUE(http->sent.empty());

    // The address is set again first, so that DEBUG alone can explain why nothing is sent.
    Engine().GetSettings().SetString(NetworkManager::kBaseUrlKey, "https://stats.example");
    Config::DEBUG() = true;
    net->PostAD(2, 1, 1, 0, 7, "c");
    EXPECT_TRUE(http->sent.empty()) << "no advert report while DEBUG is set";
}

TEST_F(NetworkTest, AdvertAnswerCanSwitchTheAdvertKindAndUnit) {
    struct Case {
        const char* body;
        int wantType;
        std::string wantCode;
    };
    // Just the first answer changes anything. A kind of 0 with an empty unit, a kind of the wrong
    // type, text that is no JSON and an empty body leave both values as they were.
    const std::vector<Case> cases = {
        {R"({"busCode":0,"busMsg":"ok","data":{"appId":"a","codeId":"u2","adType":4}})", 4, "u2"},
        {R"({"busCode":0,"data":{"adType":0,"codeId":""}})", 1, "code-1"},
        {R"({"data":{"adType":"four"}})", 1, "code-1"},
        {"not json", 1, "code-1"},
        {"", 1, "code-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Both values outlive a case, so they are put back each time. Otherwise the 4 and "u2" of
        // the first row would leak into the rows that expect no change.
        Config::adType() = 1;
        Config::CodeId() = "code-1";
        net->PostAD(2, 1, 1, 0, 7, "c");
        http->Answer(200, c.body);
        // The answer is handled on a frame, not inside Answer.
        Step();
        EXPECT_EQ(Config::adType(), c.wantType);
        EXPECT_EQ(Config::CodeId(), c.wantCode);
    }
}

TEST_F(NetworkTest, TheSignatureNeverReachesTheLog) {
    LogCapture log;
    net->PostAD(2, 1, 1, 0, 7, "c");
    net->PostStart();
    // The server may send the signature back, so answers are masked as well as requests: once
    // nested, once with spaces around the colon, which a plain search for the compact form would
    // miss.
    http->Answer(200, R"({"echo":{"sig":"secret-sign"}})");
    http->Answer(200, R"({"sig" : "secret-sign"})");
    Step();
    // Goes through the captured lines of whatever level.
    for (const auto& [level, line] : log.lines) EXPECT_EQ(line.find("secret-sign"), std::string::npos) << line;
    EXPECT_TRUE(log.Contains(R"("sig":"***")"));
    // Masking must touch the logged copy alone and not the body that is sent.
    EXPECT_NE(http->sent[0].body.find("secret-sign"), std::string::npos) << "the server still gets it";
}

TEST_F(NetworkTest, ServerTimeAnswers) {
    struct Case {
        const char* name;
        bool transport;
        long status;
        const char* body;
        bool wantCb, wantError;
        LocalDateTime want;  // default: the guarded local clock
        bool wantLocal;
    };
    // Time zero as seen at eight hours ahead of UTC. A missing, zero or unusable time in a valid
    // answer ends up here, not at the local clock.
    const LocalDateTime epoch8{1970, 1, 1, 8, 0, 0, 0};
    // The first time is in milliseconds, so the last three digits become the 123. An empty answer
    // with status 200 is a case of its own: neither callback runs and the server time stays
    // untouched. A bad status, a body that is no JSON and a failed connection call the error
    // callback and fall back to the local clock.
    const std::vector<Case> cases = {
        {"time", true, 200, R"({"data":{"time":1700000000123}})", true, false, {2023, 11, 15, 6, 13, 20, 123}, false},
        {"time zero", true, 200, R"({"data":{"time":0}})", true, false, epoch8, false},
        {"no time", true, 200, R"({"data":{}})", true, false, epoch8, false},
        {"time out of range", true, 200, R"({"data":{"time":1e300}})", true, false, epoch8, false},
        {"time past 64 bits", true, 200, R"({"data":{"time":18446744073709551615}})", true, false, epoch8, false},
        {"empty answer", true, 200, "", false, false, {}, false},
        {"server error", true, 500, "oops", false, true, {}, true},
        {"not json", true, 200, "<html>", false, true, {}, true},
        {"unreachable", false, 0, "", false, true, {}, true},
    };
    const auto localNow = std::chrono::system_clock::time_point{std::chrono::seconds{1750000000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine().GetClock().SetNow(localNow);
        TimeUtil::ServerTime() = {};
        int cbs = 0, errors = 0;
        net->GetServerTime([&] { ++cbs; }, [&] { ++errors; });
        EXPECT_TRUE(net->IsGettingNetWork);
        // Adding 100 makes a wrongly accepted second call visible in the counts, and the check for
        // one pending request shows that it was not sent either.
        net->GetServerTime([&] { cbs += 100; }, [&] { errors += 100; });  // in flight: ignored
        ASSERT_EQ(http->Pending(), 1u);
        if (c.transport)
            http->Answer(c.status, c.body);
        else
            http->Fail("connection refused");
        Step();
        EXPECT_FALSE(net->IsGettingNetWork);
        EXPECT_EQ(cbs, c.wantCb ? 1 : 0);
        EXPECT_EQ(errors, c.wantError ? 1 : 0);
        // The local clock was set into 2025, so the year is enough to tell it from the epoch and
        // from the 2023 answer.
        if (c.wantLocal)
            EXPECT_GE(TimeUtil::ServerTime().year, 2025);
        else
            EXPECT_EQ(TimeUtil::ServerTime(), c.want);
    }
}

TEST_F(NetworkTest, WithoutAServerTheLocalClockServesAndNeverGoesBack) {
    Engine().GetSettings().SetString(NetworkManager::kBaseUrlKey, "");
    auto& clock = Engine().GetClock();
    clock.SetUtcOffset(0);
    using namespace std::chrono;
    // 2023-11-15 22:13:20 UTC, and the offset is zero here, so the local date is the same.
    const system_clock::time_point day2{seconds{1700000000 + 86400}};
    clock.SetNow(day2);
    int cbs = 0;
    net->GetServerTime([&] { ++cbs; });
    EXPECT_EQ(cbs, 0) << "answered on a later frame, as the network would";
    Step();
    EXPECT_EQ(cbs, 1);
    EXPECT_EQ(TimeUtil::ServerTime().ShortDate(), "2023-11-15");
    EXPECT_TRUE(http->sent.empty());

    clock.SetNow(day2 - hours(48));  // the player moves the clock back two days
    net->GetServerTime();
    // The clock now says the 13th, yet the later date already given is kept.
    EXPECT_EQ(TimeUtil::ServerTime().ShortDate(), "2023-11-15");
    clock.SetNow(day2 + hours(24));
    net->GetServerTime();
    // No frame is run in between: the new time is set within the call, and it is the callback that
    // waits for the next frame.
    EXPECT_EQ(TimeUtil::ServerTime().ShortDate(), "2023-11-16");
}

TEST_F(NetworkTest, ValueLookupAnswersAtOnce) {
    struct Listener : Managers::IDataListener {
        // Starts at -1 for "not called", and failure leaves -2, so the check tells a silent
        // listener from a refused one.
        float got = -1;
        void getData(float v) override { got = v; }
        void failure(float v) override { got = -2; }
    } l;
    net->PostGetGameData(2, 1234.56f, &l);
    // The value handed in comes straight back, and no request goes out for it.
    EXPECT_FLOAT_EQ(l.got, 1234.56f);
    EXPECT_TRUE(http->sent.empty());
}
