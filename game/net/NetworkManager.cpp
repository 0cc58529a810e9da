/*
 * Builds report records from the device bridge, the configuration and the game's state, turns them
 * into JSON through Wire and sends them to the address in the settings. Post and Get refuse when
 * that address is empty, and both end in Send, which ties each answer to the life of this manager.
 * Init must run before the first report, because it fills the channel and uid that the records
 * read from Config. GetServerTime is the exchange that feeds back into play: it sets
 * TimeUtil::ServerTime, from the server or from the guarded device clock.
 */
#include "net/NetworkManager.h"

#include <fmt/format.h>

#include <chrono>

#include "ads/NativeBridgeManager.h"
#include "engine/core/Log.h"
#include "engine/store/Settings.h"
#include "foundation/Constant.h"
#include "foundation/Global.h"
#include "foundation/TimeUtil.h"
#include "net/ServerClock.h"
#include "state/GameDataManager.h"
#include "state/SaveData.h"

using engine::Log;
using Constant::Config;

namespace Managers {

namespace {

using Bridge = NativeBridgeManager;

// The fields every record shares.
template <class R>
void FillCommon(R& r) {
    // Works for a record type that has these six members. Channel and uid come from Config, so
    // they are whatever Init left there.
    auto& host = Bridge::sNativeBridge();
    r.pkg = Config::Pkg();
    r.chn = Config::Channel();
    r.ver = Game::Current().Engine().Version();
    r.uid = Config::UID();
    r.dev = host.DeviceModel();
    r.os = host.OperatingSystem();
}

int SceneId() { return static_cast<int>(Global::curMapID()); }

bool Ok(const engine::net::HttpResponse& r) { return r.transportOk && r.status == 200; }

// Silent when the transport worked and the status is 200. Callers rely on this: PostGame passes
// each answer here unchecked, and an empty body with status 200 logs nothing.
void LogFailure(const char* what, const engine::net::HttpResponse& r) {
    if (!r.transportOk)
        Log::Warning("{} 网络错误: {}", what, r.error);
    else if (r.status != 200)
        Log::Warning("{} 状态 {}", what, r.status);
}

}  // namespace

void NetworkManager::Init() {
    Config::Channel() = Bridge::getChannel();
    auto& settings = GetEngine().GetSettings();
    // The stored id is rewritten from the device at each Init, and Config::UID is then read back
    // from the settings, so the two agree.
    settings.SetString(kUidKey, Bridge::sNativeBridge().DeviceUniqueIdentifier());
    Config::UID() = settings.GetString(kUidKey);
}

const std::string& NetworkManager::BaseUrl() const {
    const engine::Settings& settings = GetEngine().GetSettings();
    // The setting is read again only after the settings' revision has changed; the starting value
    // UINT64_MAX forces the first read. Trailing slashes go because the request paths begin with
    // one.
    if (_baseUrlRevision != settings.Revision()) {
        _baseUrl = settings.GetString(kBaseUrlKey);
        while (!_baseUrl.empty() && _baseUrl.back() == '/') _baseUrl.pop_back();
        _baseUrlRevision = settings.Revision();
    }
    return _baseUrl;
}

LevelData NetworkManager::MakeLevelData(int buildingId, int roomId, int itemId, int levelType, int level) {
    // Filled by position, so the order must match LevelData's declaration. All six values are int,
    // and a swapped pair would still compile.
    return LevelData{SceneId(), buildingId, roomId, itemId, levelType, level};
}

AppInfo NetworkManager::MakeAppInfo() const {
    AppInfo a;
    FillCommon(a);
    a.deviceId = Bridge::GetDeviceID();
    a.imei = Bridge::GetImei();
    a.androidId = Bridge::GetAndroidID();
    a.sceneId = SceneId();
    a.oaid = Bridge::GetOaid();
    a.sig = Bridge::GetSign();
    a.ua = Bridge::GetUa();
    return a;
}

AdInfo NetworkManager::MakeAdInfo(int loc, int type, int opt, int errorCode, int plf,
                                  const std::string& codeId) const {
    AdInfo a;
    a.loc = loc;
    a.type = type;
    a.opt = opt;
    a.errorCode = errorCode;
    FillCommon(a);
    a.plf = plf;
    a.codeId = codeId;
    a.sceneId = SceneId();
    a.sig = Bridge::GetSign();
    a.ua = Bridge::GetUa();
    a.url = Bridge::GetUrl();
    return a;
}

CostInfo NetworkManager::MakeCostInfo(int type, int opt) const {
    CostInfo c;
    FillCommon(c);
    c.type = type;
    c.opt = opt;
    c.sceneId = SceneId();
    return c;
}

CustomEvent NetworkManager::MakeCustomEvent(const LevelData& levelData) const {
    CustomEvent e;
    FillCommon(e);
    const auto& clock = GetEngine().GetClock();
    const auto now = clock.Now();
    const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const LocalDateTime t = TimeUtil::LongTimeStampToDateTime(ms);
    // Month comes before day, with zero padding to a fixed width, and the time is taken from the
    // engine's clock, not from TimeUtil::ServerTime.
    e.reportTime = fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", t.month, t.day, t.year, t.hour, t.minute,
                               t.second);
    // The level data travels as JSON text inside a string field, so the receiver has to parse it a
    // second time.
    e.value = Wire::Write(levelData);
    return e;
}

GameInfo NetworkManager::MakeGameInfo(bool isFirstSend, bool isSendSave) const {
    GameInfo g;
    g.appInfo = MakeAppInfo();
    // Turning the whole save into JSON is the costly part, so it happens only on request;
    // otherwise dataInfo keeps its default.
    if (isSendSave)
        g.dataInfo.value = Ondo::Data::SaveDataToJson(Ondo::Data::GameDataManager::instance().GetData());
    g.isFirstSend = isFirstSend;
    g.sceneId = SceneId();
    return g;
}

bool NetworkManager::Send(engine::net::HttpRequest request, Answer answer) {
    // The request can outlive this object, so the callback holds a Ref and tests it instead of
    // capturing a bare this. The returned true means handed over, not delivered.
    engine::Ref<NetworkManager> self(this);
    GetEngine().GetHttp().Send(std::move(request), [self, answer = std::move(answer)](const auto& r) {
        // The manager may be gone (end of the run): nothing is left to tell.
        if (self && answer) answer(r);
    });
    return true;
}

bool NetworkManager::Post(const std::string& path, const std::string& json, Answer answer) {
    const std::string& base = BaseUrl();
    if (base.empty()) return false;
    engine::net::HttpRequest request;
    request.method = "POST";
    request.url = base + path;
    request.headers = {{"Content-Type", "application/json"}};
    request.body = json;
    return Send(std::move(request), std::move(answer));
}

bool NetworkManager::Get(const std::string& path, Answer answer) {
    const std::string& base = BaseUrl();
    if (base.empty()) return false;
    engine::net::HttpRequest request;
    request.url = base + path;
    return Send(std::move(request), std::move(answer));
}

void NetworkManager::PostStart() {
    Log::Info("uid={}", Config::UID());
    Log::Info("channel={}", Config::Channel());
    Post("/report/count/start", Wire::Write(MakeAppInfo()), [](const auto& r) {
        if (Ok(r))
            Log::Info("Start 发送成功:{}", Wire::MaskSecrets(r.body));
        else
            LogFailure("Start", r);
    });
}

void NetworkManager::PostGame(bool isFirstSend, bool isSendSave) {
    if (BaseUrl().empty()) return;  // the save is not even serialised when nobody listens
    Post("/report/count/data", Wire::Write(MakeGameInfo(isFirstSend, isSendSave)),
         [](const auto& r) { LogFailure("GameInfo", r); });
}

void NetworkManager::PostAD(int loc, int type, int opt, int errorCode, int plf, const std::string& codeId) {
    // Debug runs leave before the record is built, so they neither send a report nor change the ad
    // settings below.
    if (Config::DEBUG()) return;
    Log::Info("上报ttAd{}", codeId);
    const std::string json = Wire::Write(MakeAdInfo(loc, type, opt, errorCode, plf, codeId));
    Log::Info("上报ttAd{}", Wire::MaskSecrets(json));
    Post("/report/count/adv", json, [](const auto& r) {
        if (!Ok(r) || r.body.empty()) return LogFailure("AdInfo", r);
        Log::Info("广告数据 发送成功:{}", Wire::MaskSecrets(r.body));
        try {
            const AdParam answer = Wire::Read<AdParam>(nlohmann::json::parse(r.body));
            // Zero and the empty string mean that the server has no new value, so the current
            // setting stays. The two fields are judged separately, and an answer may change just
            // one.
            if (answer.data.adType != 0) Config::adType() = answer.data.adType;
            if (!answer.data.codeId.empty()) {
                Config::CodeId() = answer.data.codeId;
                Log::Info("codeId:{}", answer.data.codeId);
            }
        } catch (const nlohmann::json::exception& e) {
            Log::Warning("广告数据 解析失败: {}", e.what());
        }
    });
}

void NetworkManager::PostCustomEvent(const LevelData& levelData) {
    Post("/report/event/report", Wire::Write(MakeCustomEvent(levelData)), [](const auto& r) {
        if (Ok(r))
            Log::Info("自定义事件 发送成功:{}", Wire::MaskSecrets(r.body));
        else
            LogFailure("CustomEvent", r);
    });
}

void NetworkManager::PostData(int type, int opt) {
    Post("/report/count/cost", Wire::Write(MakeCostInfo(type, opt)), [](const auto& r) {
        if (Ok(r))
            Log::Info("砖石 发送成功:{}", Wire::MaskSecrets(r.body));
        else
            LogFailure("CostInfo", r);
    });
}

void NetworkManager::PostAdConfig() {
    Get("/analyze/online/param?pkg=" + Config::Pkg() + "&chn=ANDROID&ver=all", [](const auto& r) {
        if (!Ok(r) || r.body.empty()) return LogFailure("AdConfig", r);
        // Reading serves as a check of the answer's shape: a malformed body is logged, and the
        // values of a good one are not kept.
        try {
            (void)Wire::Read<AdConfig>(nlohmann::json::parse(r.body));
        } catch (const nlohmann::json::exception& e) {
            Log::Warning("AdConfig 解析失败: {}", e.what());
        }
    });
}

void NetworkManager::UseDeviceClock() {
    TimeUtil::ServerTime() = TimeUtil::LongTimeStampToDateTime(ServerClock::GuardedNowMs());
}

// The callback is taken by value because the coroutine outlives the call that started it and must
// own what it runs after the wait.
engine::Routine NetworkManager::AnswerLater(std::function<void()> callback) {
    // As an answer from the network would: on a later frame.
    co_await engine::NextFrame{};
    callback();
}

void NetworkManager::GetServerTime(std::function<void()> cb, std::function<void()> error) {
    // One request at a time: a call made while another is in flight returns at once, and its
    // callbacks are not queued.
    if (IsGettingNetWork) return;
    if (BaseUrl().empty()) {
        UseDeviceClock();
        // Without an address the guarded clock counts as a known time, so cb runs and error does
        // not. It is deferred so that callers see the same order of events as with a real request.
        if (cb) StartCoroutine(AnswerLater(std::move(cb)));
        return;
    }
    IsGettingNetWork = true;
    engine::Ref<NetworkManager> self(this);
    Get("/game/time/latest", [self, cb = std::move(cb), error = std::move(error)](const auto& r) {
        // Cleared before the callbacks run, so that cb or error may itself ask for the time again.
        // self needs no test here, as Send drops the answer once the manager is gone.
        self->IsGettingNetWork = false;
        if (!Ok(r)) {
            LogFailure("ServerTime", r);
            // Until the server answers, the guarded local clock keeps daily logic going.
            UseDeviceClock();
            if (error) error();
            return;
        }
        if (r.body.empty()) return;
        int64_t ms = 0;
        try {
            ms = Wire::ReadServerTime(nlohmann::json::parse(r.body));
        } catch (const nlohmann::json::exception& e) {
            Log::Warning("ServerTime 解析失败: {}", e.what());
            UseDeviceClock();
            if (error) error();
            return;
        }
        // The server's time is recorded in the save too, so a later fallback to the device clock
        // cannot go below it.
        ServerClock::Seen(ms);
        TimeUtil::ServerTime() = TimeUtil::LongTimeStampToDateTime(ms);
        if (cb) cb();
    });
}

void NetworkManager::PostGetGameData(int loc, float value, IDataListener* listener) {
    // Answers inside the call itself, so the listener must be ready before it asks; a null
    // listener is ignored.
    if (listener) listener->getData(value);
}

}  // namespace Managers
