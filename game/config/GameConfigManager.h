#pragma once
// Placeholder until the config tables land: reads only the loading tips and the campus names,
// then sets its ready flag.
#include <map>
#include <string>
#include <vector>

#include "foundation/Constant.h"
#include "foundation/Singleton.h"

namespace Ondo::Data {

class GameConfigManager : public SingletonBase<GameConfigManager> {
public:
    GAME_STATIC(bool, IsInit, false)

    struct TipsRow {
        int id = 0;
        std::vector<std::string> tips;
    };
    struct MapRow {
        int id = 0;
        std::string name;
    };
    std::map<int, TipsRow> TipsConfig;
    std::map<Constant::MapID, MapRow> MapConfig;

    void Init() override;
};

}  // namespace Ondo::Data
