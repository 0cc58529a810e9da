#include "net/NetworkManager.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "foundation/TimeUtil.h"
#include "state/GameDataManager.h"

namespace Managers {

void NetworkManager::UseDeviceClock() {
    using namespace std::chrono;
    auto& save = Ondo::Data::GameDataManager::instance().GetData();
    const int64_t now =
        duration_cast<milliseconds>(Game::Current().Engine().GetClock().Now().time_since_epoch()).count();
    save.lastServerTime = std::max(save.lastServerTime, now);
    TimeUtil::ServerTime() = TimeUtil::LongTimeStampToDateTime(save.lastServerTime);
}

void NetworkManager::GetServerTime(std::function<void()> callback) {
    UseDeviceClock();
    if (callback) StartCoroutine(Answer(std::move(callback)));
}

engine::Routine NetworkManager::Answer(std::function<void()> callback) {
    co_await engine::NextFrame{};
    callback();
}

void NetworkManager::PostCustomEvent(const LevelData& d) {
    engine::Log::Info("PostCustomEvent: mapId {} buildingId {} roomId {} itemId {} levelType {} level {}", d.mapId,
                      d.buildingId, d.roomId, d.itemId, d.levelType, d.level);
}

void NetworkManager::PostAD(int adType, int type, int result, int errorCode, const std::string& plf,
                            const std::string& codeId) {
    engine::Log::Info("PostAD: adType {} type {} result {} errorCode {} plf {} codeId {}", adType, type, result,
                      errorCode, plf, codeId);
}

}  // namespace Managers
