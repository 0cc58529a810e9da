#include "state/GameDataManager.h"

#include "config/GameConfigManager.h"

namespace Ondo::Data {

void GameDataManager::Init() {
    GameConfigManager::instance();
    ParseCurMap();
    IsInit() = true;
}

}  // namespace Ondo::Data
