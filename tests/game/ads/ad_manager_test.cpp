// The advert manager: host notifications to one answer per show.
#include <gtest/gtest.h>

#include <optional>

#include "support/GameFixture.h"
#include "support/ScriptedHost.h"
#include "ads/AdManager.h"
#include "ads/AdsHooks.h"
#include "foundation/Constant.h"
#include "foundation/EventManager.h"

using Managers::AdManager;
using Constant::Config;

namespace {

// Drives AdManager through a scripted host: ShowRewardAd names the caller, text notifications tell
// how the show went, and the caller gets at most one callback. Recorder turns both kinds of
// callback into an Answer, so a table row can state the whole outcome. The answer comes a moment
// after the show ends, so tests must advance the clock before they look. Sound is muted during a
// show and is back once the answer has been given.
struct Answer {
    bool success = false;
    int type = 0, opt = 0, errorCode = 0, plf = 0;
    std::string codeId;
};

// Answers are appended, not overwritten, so a second callback for one show is seen as a size of
// two. Fields that a callback does not carry stay zero: opt and errorCode on success, type on
// failure.
struct Recorder : Managers::IRewardAdCallBack {
    std::vector<Answer> answers;
    void WatchSuccess(int plf, const std::string& codeId, int type) override {
        answers.push_back({true, type, 0, 0, plf, codeId});
    }
    void WatchFailed(int opt, int errorCode, int plf, const std::string& codeId) override {
        answers.push_back({false, 0, opt, errorCode, plf, codeId});
    }
};

class AdManagerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        auto h = std::make_unique<ScriptedHost>();
        // The raw pointer is taken before the move, since the engine owns the host afterwards. It
        // is valid only as long as the engine keeps this host.
        host = h.get();
        Engine().SetHost(std::move(h));
        // The scripted host is set before the manager is fetched, and the step then gives the
        // manager a frame before the test body. The device model and code id checked at the end of
        // the file are expected to be there by then.
        ads = AdManager::GetInstance();
        Step();
    }
    // Sends the notifications one frame apart, then waits long enough for the answer.
    void Play(const std::vector<std::string>& msgs) {
        for (const auto& m : msgs) {
            host->Notify(m);
            Step();
        }
    }
    ScriptedHost* host = nullptr;
    AdManager* ads = nullptr;
};

}  // namespace

TEST_F(AdManagerTest, NotificationSequencesGiveOneAnswer) {
    struct Case {
        const char* name;
        std::vector<std::string> before;  // a show played earlier, answered already
        std::vector<std::string> msgs;
        Answer want;
    };
    // The wanted values run success, type, opt, errorCode, plf, codeId. A watched rewarded show
    // answers type 1 and an interstitial one type 4, while a close without a reward differs from a
    // failure only in the error code, 0 against 10000.
    const std::vector<Case> cases = {
        {"watched", {}, {"5", "1", "4"}, {true, 1, 0, 0, 7, "code-1"}},
        {"interstitial watched", {}, {"6", "1", "4"}, {true, 4, 0, 0, 7, "code-1"}},
        {"closed early", {}, {"5", "4"}, {false, 0, 2, 0, 7, "code-1"}},
        {"failed", {}, {"5", "3"}, {false, 0, 2, 10000, 7, "code-1"}},
        // An old error does not follow a later cancel.
        {"cancel after an error", {"5", "3"}, {"5", "4"}, {false, 0, 2, 0, 7, "code-1"}},
        // A reward notice after its show was answered pays nothing later.
        {"reward after close", {}, {"5", "4", "1"}, {false, 0, 2, 0, 7, "code-1"}},
        {"late reward then cancel", {"5", "4", "1"}, {"5", "4"}, {false, 0, 2, 0, 7, "code-1"}},
        // An interstitial show does not make the next one interstitial.
        {"rewarded after interstitial", {"6", "1", "4"}, {"5", "1", "4"}, {true, 1, 0, 0, 7, "code-1"}},
        {"unknown and no-effect messages", {}, {"5", "2", "x", "1", "4"}, {true, 1, 0, 0, 7, "code-1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        if (!c.before.empty()) {
            Recorder earlier;
            ads->ShowRewardAd(&earlier);
            Play(c.before);
            RunFor(0.5);
            // The earlier recorder dies at the end of this block, so its answer has to arrive
            // before that and before the next show begins.
            ASSERT_EQ(earlier.answers.size(), 1u);
        }
        // The same manager serves every row without a reset, so state left over by one show would
        // spoil the next row too.
        ads->ShowRewardAd(&r);
        Play(c.msgs);
        RunFor(0.5);
        ASSERT_EQ(r.answers.size(), 1u);
        const Answer& a = r.answers[0];
        EXPECT_EQ(a.success, c.want.success);
        EXPECT_EQ(a.type, c.want.type);
        EXPECT_EQ(a.opt, c.want.opt);
        EXPECT_EQ(a.errorCode, c.want.errorCode);
        EXPECT_EQ(a.plf, c.want.plf);
        EXPECT_EQ(a.codeId, c.want.codeId);
        EXPECT_FALSE(ads->_isWaitAd);
        EXPECT_EQ(AdsHooks::ListenerVolume(), 1.f);
    }
}

TEST_F(AdManagerTest, AnswerComesAFifthOfASecondAfterCloseAndCloseReloads) {
    Recorder r;
    ads->ShowRewardAd(&r);
    EXPECT_EQ(host->Count("showRewardAd"), 1);
    EXPECT_EQ(AdsHooks::ListenerVolume(), 0.f);
    Play({"5", "1"});
    RunFor(1.0);
    EXPECT_TRUE(r.answers.empty()) << "no answer while the advert is on screen";
    std::vector<bool> loaded;
    // The lambda writes into a local vector, so the subscription must not outlive this test; that
    // is why the handle is released at the end.
    auto h = EventManager::Get().OnAdLoaded.Subscribe(
        FHandler<bool>::Make(&loaded, "t", [&](bool b) { loaded.push_back(b); }));
    host->Notify("4");
    Step();
    EXPECT_EQ(host->Count("loadRewardAd"), 1) << "a close asks for the next advert at once";
    EXPECT_EQ(loaded, std::vector<bool>{false});
    // The two waits bracket the delay: after 0.15 s there is nothing, and after 0.25 s in total
    // the answer is there.
    RunFor(0.15);
    EXPECT_TRUE(r.answers.empty());
    RunFor(0.1);
    ASSERT_EQ(r.answers.size(), 1u);
    EXPECT_TRUE(r.answers[0].success);
    EXPECT_EQ(host->Count("sendUmengEvent Reward_CallBack_Total"), 1);
    h->Release();
}

TEST_F(AdManagerTest, NoAdvertReadyChangesNothing) {
    // With no advert ready the caller gets no callback at all, not even a failure, so it cannot
    // count on an answer to every call.
    host->ready = false;
    Recorder r;
    ads->ShowRewardAd(&r);
    EXPECT_FALSE(ads->_isWaitAd);
    EXPECT_FALSE(ads->_isShowAdIng);
    EXPECT_EQ(AdsHooks::ListenerVolume(), 1.f);
    EXPECT_EQ(host->Count("showRewardAd"), 0);
    RunFor(1);
    EXPECT_TRUE(r.answers.empty());
}

TEST_F(AdManagerTest, InterstitialLoadWhenTheServerAsksForIt) {
    // The type is read from the shared configuration, not passed in, so it has to be set before
    // the call. The show below follows it as well as the load.
    Config::adType() = Config::AdType::inter;
    ads->LoadRewardAd();
    EXPECT_EQ(host->Count("loadInterAd"), 1);
    Recorder r;
    ads->ShowRewardAd(&r);
    EXPECT_EQ(host->Count("showInterAd"), 1);
}

TEST_F(AdManagerTest, ReloadTimerAsksEveryThirtySecondsWhileNoneIsReady) {
    host->ready = false;
    int falses = 0;
    auto h = EventManager::Get().OnAdLoaded.Subscribe(
        FHandler<bool>::Make(&falses, "t", [&](bool b) { falses += !b; }));
    // At 29.5 s nothing has been asked yet. Another 61 s lead to 90.5 s, which takes in the
    // requests at 30, 60 and 90 s, hence three.
    RunFor(29.5);
    EXPECT_EQ(host->Count("loadRewardAd"), 0);
    RunFor(61);
    EXPECT_EQ(host->Count("loadRewardAd"), 3);
    EXPECT_EQ(falses, 3);
    host->ready = true;
    RunFor(60);
    EXPECT_EQ(host->Count("loadRewardAd"), 3) << "a ready advert resets the timer";
    h->Release();
}

TEST_F(AdManagerTest, DebugSucceedsWithoutTheHost) {
    // Debug mode skips the host for both showing and loading, yet the answer still arrives later
    // through the usual callback.
    Config::DEBUG() = true;
    host->ready = false;
    Recorder r;
    ads->ShowRewardAd(&r);
    EXPECT_EQ(host->Count("showRewardAd"), 0);
    RunFor(0.3);
    ASSERT_EQ(r.answers.size(), 1u);
    EXPECT_TRUE(r.answers[0].success);
    ads->LoadRewardAd();
    EXPECT_EQ(host->Count("loadRewardAd"), 0);
}

TEST_F(AdManagerTest, GoneCallerIsSkippedAndLatestCallerWins) {
    auto first = std::make_unique<Recorder>();
    ads->ShowRewardAd(first.get());
    // The caller is freed while its show is still open, so the manager must notice that it is gone
    // before answering. The show must end all the same, or the waiting flag would stay set.
    first.reset();
    Play({"5", "1", "4"});
    RunFor(0.5);  // a freed caller would crash under the sanitizer here
    EXPECT_FALSE(ads->_isWaitAd);

    Recorder a, b;
    ads->ShowRewardAd(&a);
    // The second call replaces the caller of the first, so the single run of notifications below
    // answers b alone.
    ads->ShowRewardAd(&b);
    Play({"5", "1", "4"});
    RunFor(0.5);
    EXPECT_TRUE(a.answers.empty());
    EXPECT_EQ(b.answers.size(), 1u);
}

TEST_F(AdManagerTest, DeviceModelAndCodeIdAtStart) {
    EXPECT_EQ(ads->_deviceModel, "test phone x");
    EXPECT_EQ(Config::CodeId(), "code-1");
    EXPECT_EQ(ads->GetNode()->Name(), "AdManager");
}
