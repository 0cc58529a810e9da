#pragma once
// The checks the tables must pass once all are read: ids inside their enumerations and present in
// the tables they name, the lists the lookups walk, and the cell forms and values that the game's
// rules cannot work without. The first fault throws engine::ContentError naming file, row and key.
namespace Ondo::Data {

class GameConfigManager;

void CheckConfigTables(const GameConfigManager& config);

}  // namespace Ondo::Data
