#pragma once
// Placeholder until the save store lands: makes sure the tables are loaded, then sets its ready flag.
#include <vector>

#include "foundation/Singleton.h"

namespace Ondo::Data {

class GameDataManager : public SingletonBase<GameDataManager> {
public:
    GAME_STATIC(bool, IsInit, false)

    void Init() override;
    // Indices (0-3) of the students' weak properties; none while there are no students.
    std::vector<int> GetMinProperty() const { return {}; }
    // Points the current-campus views at Global::curMapID().
    void ParseCurMap() {}
};

}  // namespace Ondo::Data
