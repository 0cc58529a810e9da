#pragma once
// The game's only network client: reports to the analytics server and reads its clock. Every
// exchange starts at once and never waits; failures are logged and forgotten.
// The server's address is the setting "AnalyticsBaseUrl"; empty means off.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/net/HttpClient.h"
#include "foundation/Singleton.h"
#include "net/WireRecords.h"

namespace Managers {

// Implemented by the callers of PostGetGameData.
class IDataListener {
public:
    virtual ~IDataListener() = default;
    virtual void getData(float value) = 0;
    virtual void failure(float value) = 0;
};

class NetworkManager : public PersistentSingleton<NetworkManager> {
    ENGINE_COMPONENT(NetworkManager)
public:
    static constexpr const char* kBaseUrlKey = "AnalyticsBaseUrl";
    static constexpr const char* kUidKey = "appInfo_uid";

    // A server-time request is in flight.
    bool IsGettingNetWork = false;

    void Init() override;

    void PostStart();
    void PostGame(bool isFirstSend, bool isSendSave);
    void PostAD(int loc, int type, int opt, int errorCode, int plf, const std::string& codeId);
    void PostCustomEvent(const LevelData& levelData);
    void PostData(int type, int opt);
    void PostAdConfig();
    // The server's clock first; with no address set or no answer, the guarded local clock.
    // `cb` runs once the time is known, `error` when the server could not say.
    void GetServerTime(std::function<void()> cb = {}, std::function<void()> error = {});
    // Sends nothing: answers the listener at once with the value passed in.
    void PostGetGameData(int loc, float value, IDataListener* listener);

    // A purchase of the current campus (mapId from Global::curMapID).
    static LevelData MakeLevelData(int buildingId, int roomId, int itemId, int levelType, int level);

    // The records as they would be sent now.
    AppInfo MakeAppInfo() const;
    AdInfo MakeAdInfo(int loc, int type, int opt, int errorCode, int plf, const std::string& codeId) const;
    CostInfo MakeCostInfo(int type, int opt) const;
    CustomEvent MakeCustomEvent(const LevelData& levelData) const;
    GameInfo MakeGameInfo(bool isFirstSend, bool isSendSave) const;

    // The fallback server time now: the device clock, never earlier than the latest time the game has
    // seen (kept in the save), so moving the clock back neither resets a day nor shortens a wait.
    static void UseDeviceClock();

    // The base address, without a trailing "/"; empty when reporting is off.
    const std::string& BaseUrl() const;

private:
    using Answer = std::function<void(const engine::net::HttpResponse&)>;
    // False when reporting is off (nothing sent).
    bool Post(const std::string& path, const std::string& json, Answer answer);
    bool Get(const std::string& path, Answer answer);
    bool Send(engine::net::HttpRequest request, Answer answer);
    engine::Routine AnswerLater(std::function<void()> callback);

    // The setting read at the settings' revision `_baseUrlRevision`: asked every heartbeat.
    mutable std::string _baseUrl;
    mutable uint64_t _baseUrlRevision = UINT64_MAX;
};

}  // namespace Managers
