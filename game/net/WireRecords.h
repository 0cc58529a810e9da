#pragma once
// The analytics exchange's records, shared by the game and campus-server. Each lists its fields in
// wire order through Fields(v); the same list writes the JSON, reads answers and checks requests.
// This header needs nothing but the JSON library, so the server links it without the game.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Managers {

// Longest text a string field may carry (the purchase record's JSON text may be longer).
inline constexpr size_t kWireTextMax = 512;
inline constexpr size_t kWireValueMax = 1024;

struct AppInfo {
    std::string pkg, chn, ver, uid, dev, os, deviceId, imei, androidId;
    int sceneId = 0;
    std::string oaid, sig, ua;
    template <class V>
    void Fields(V& v) {
        v("pkg", pkg), v("chn", chn), v("ver", ver), v("uid", uid), v("dev", dev), v("os", os),
            v("deviceId", deviceId), v("imei", imei), v("androidId", androidId), v("sceneId", sceneId),
            v("oaid", oaid), v("sig", sig), v("ua", ua);
    }
};

struct UserInfo {
    int activeDate = 0, shareNum = 0, shareCount = 0, pass = 0, level = 0, guide = 0;
    template <class V>
    void Fields(V& v) {
        v("activeDate", activeDate), v("shareNum", shareNum), v("shareCount", shareCount), v("pass", pass),
            v("level", level), v("guide", guide);
    }
};

// The save travels as the save's own JSON form; null when the report carries no save.
struct SaveDocument {
    std::optional<nlohmann::ordered_json> value;
};

struct GameInfo {
    AppInfo appInfo;
    UserInfo userInfo;
    SaveDocument dataInfo;
    bool isFirstSend = false;
    int sceneId = 0;
    template <class V>
    void Fields(V& v) {
        v("appInfo", appInfo), v("userInfo", userInfo), v("dataInfo", dataInfo), v("isFirstSend", isFirstSend),
            v("sceneId", sceneId);
    }
};

struct AdInfo {
    int loc = 0, type = 0, opt = 0, errorCode = 0;
    std::string pkg, chn, ver, uid, dev, os;
    int plf = 0;
    std::string codeId;
    int sceneId = 0;
    std::string sig, ua, url;
    std::optional<std::string> sdk;  // always null
    template <class V>
    void Fields(V& v) {
        v("loc", loc), v("type", type), v("opt", opt), v("errorCode", errorCode), v("pkg", pkg), v("chn", chn),
            v("ver", ver), v("uid", uid), v("dev", dev), v("os", os), v("plf", plf), v("codeId", codeId),
            v("sceneId", sceneId), v("sig", sig), v("ua", ua), v("url", url), v("sdk", sdk);
    }
};

struct CostInfo {
    std::string pkg, chn, ver, uid, dev, os;
    int type = 0, opt = 0, sceneId = 0;
    template <class V>
    void Fields(V& v) {
        v("pkg", pkg), v("chn", chn), v("ver", ver), v("uid", uid), v("dev", dev), v("os", os), v("type", type),
            v("opt", opt), v("sceneId", sceneId);
    }
};

// A purchase: levelType 2 a building, 3 a room, 4 an item level.
struct LevelData {
    int mapId = 0;
    int buildingId = 0;  // the building's position in the campus's building list
    int roomId = -1, itemId = -1;
    int levelType = 0;
    int level = 1;
    template <class V>
    void Fields(V& v) {
        v("mapId", mapId), v("buildingId", buildingId), v("roomId", roomId), v("itemId", itemId),
            v("levelType", levelType), v("level", level);
    }
};

struct CustomEvent {
    std::string pkg, chn, ver, uid, dev, os;
    std::string reportTime;  // "MM/dd/yyyy HH:mm:ss", local time
    std::string key = "school_level";
    std::string value;  // a LevelData as JSON text
    template <class V>
    void Fields(V& v) {
        v("pkg", pkg), v("chn", chn), v("ver", ver), v("uid", uid), v("dev", dev), v("os", os),
            v("reportTime", reportTime), v("key", key), v("value", value);
    }
};

// Answers.
struct AdData {
    std::string appId, codeId;
    int adType = 0;
    template <class V>
    void Fields(V& v) { v("appId", appId), v("codeId", codeId), v("adType", adType); }
};
struct AdParam {
    int busCode = 0;
    std::string busMsg;
    AdData data;
    template <class V>
    void Fields(V& v) { v("busCode", busCode), v("busMsg", busMsg), v("data", data); }
};
struct Param {
    std::string banner;
    int check = 0;
    std::string nativeAds;
    int time1 = 0, time2 = 0;
    std::string video, scene;
    template <class V>
    void Fields(V& v) {
        v("banner", banner), v("check", check), v("nativeAds", nativeAds), v("time1", time1), v("time2", time2),
            v("video", video), v("scene", scene);
    }
};
struct AdConfig {
    int busCode = 0;
    std::string busMsg;
    Param param;
    template <class V>
    void Fields(V& v) { v("busCode", busCode), v("busMsg", busMsg), v("param", param); }
};

// The value lookup the game does not send; kept so the server and game agree on its shape.
struct GameValue {
    int loc = 0;
    float value = 0;
    template <class V>
    void Fields(V& v) { v("loc", loc), v("value", value); }
};
struct GameParam {
    float value = 0;
    template <class V>
    void Fields(V& v) { v("value", value); }
};
struct GameData {
    int busCode = 0;
    std::string busMsg;
    GameParam data;
    template <class V>
    void Fields(V& v) { v("busCode", busCode), v("busMsg", busMsg), v("data", data); }
};

namespace Wire {

template <class R>
nlohmann::ordered_json ToJson(const R& record);
// The record's JSON text: keys in wire order, no indentation.
// Text that is not UTF-8 (a device name, say) is replaced rather than failing the report.
template <class R>
std::string Write(const R& record) {
    return ToJson(record).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Reads an answer leniently: missing or null members keep their defaults; a member of the wrong
// type throws nlohmann::json::exception.
template <class R>
R Read(const nlohmann::json& doc);

// Checks a request strictly: every key present with its JSON type, no other key, strings within
// their length. Returns the first problem as "key: what", or empty when the document is sound.
template <class R>
std::string Check(const nlohmann::json& doc);

// The server time answer {"data":{"time": ms}}; a missing member counts as 0.
int64_t ReadServerTime(const nlohmann::json& doc);

// Replaces credentials (sig) by "***" wherever they appear in a JSON text, for log lines.
std::string MaskSecrets(const std::string& jsonText);

}  // namespace Wire

}  // namespace Managers
