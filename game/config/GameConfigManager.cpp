#include "config/GameConfigManager.h"

#include "engine/core/ContentError.h"
#include "engine/core/Log.h"

namespace Ondo::Data {

void GameConfigManager::Init() {
    auto& res = Game::Current().Engine().GetResources();
    auto tips = res.LoadJson("Config/tipsConfig");
    const std::string tipsFile = res.DisplayName("Config/tipsConfig");
    if (!tips->is_array()) throw engine::ContentError(tipsFile, "", "", "expected an array of rows");
    for (size_t i = 0; i < tips->size(); ++i) {
        const auto& row = (*tips)[i];
        TipsRow r;
        r.id = row.value("id", 0);
        r.tips = row.value("tips", std::vector<std::string>{});
        if (!TipsConfig.emplace(r.id, r).second)
            throw engine::ContentError(tipsFile, std::to_string(i), "id", "duplicate id " + std::to_string(r.id));
    }
    auto maps = res.LoadJson("Config/mapConfig");
    const std::string mapFile = res.DisplayName("Config/mapConfig");
    if (!maps->is_array()) throw engine::ContentError(mapFile, "", "", "expected an array of rows");
    for (size_t i = 0; i < maps->size(); ++i) {
        const auto& row = (*maps)[i];
        MapRow r;
        r.id = row.value("id", 0);
        r.name = row.value("name", std::string{});
        MapConfig[static_cast<Constant::MapID>(r.id)] = r;
    }
    IsInit() = true;
}

}  // namespace Ondo::Data
