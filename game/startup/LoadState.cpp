// The load-done test and load progress of the start-up sequence.
#include "config/GameConfigManager.h"
#include "engine/core/Log.h"
#include "foundation/Global.h"
#include "presentation/AudioManager.h"
#include "presentation/EffectManager.h"
#include "state/GameDataManager.h"
#include "time/TimeManager.h"
#include "world/GameManager.h"

bool Global::IsLoadDone() {
    return Ondo::Data::GameDataManager::IsInit() && GameManager::IsInit() &&
           Ondo::Data::GameConfigManager::IsInit() && AudioManager::IsInit() && EffectManager::IsInit() &&
           TimeManager::IsInit();
}

float Global::LoadProgress(float div) {
    const std::pair<const char*, bool> flags[] = {
        {"GameDataManager", Ondo::Data::GameDataManager::IsInit()},
        {"GameManager", GameManager::IsInit()},
        {"GameConfigManager", Ondo::Data::GameConfigManager::IsInit()},
        {"AudioManager", AudioManager::IsInit()},
        {"EffectManager", EffectManager::IsInit()},
        {"TimeManager", TimeManager::IsInit()},
    };
    int count = 0;
    for (auto& [name, ready] : flags) {
        if (ready) ++count;
        else engine::Log::Info("{} 没有加载完", name);
    }
    // The divisor is 8 for six flags: all ready gives 0.75 of div.
    return count * 0.125f * div;
}
