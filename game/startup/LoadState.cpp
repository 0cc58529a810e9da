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
    // Asked by every walker every frame: the six flags are found once per game context (their slots
    // live as long as it does) and then only read.
    struct Flags {
        const bool* ready[6] = {};
    };
    Flags& flags = GameStatic<Flags>();
    if (!flags.ready[0])
        flags = {{&Ondo::Data::GameDataManager::IsInit(), &GameManager::IsInit(),
                  &Ondo::Data::GameConfigManager::IsInit(), &AudioManager::IsInit(), &EffectManager::IsInit(),
                  &TimeManager::IsInit()}};
    for (const bool* ready : flags.ready)
        if (!*ready) return false;
    return true;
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
