#pragma once
// What the rules need of the tables as a whole: which tables must hold rows, and the amounts (prices,
// costs, wages, rewards) that must not be negative. The first fault throws engine::ContentError naming
// the file, the row and the key.
namespace Ondo::Data {

class GameConfigManager;

// Rooms, items, buildings, schedules, roles, campuses, students' routines and room wishes are what a
// day on a campus is made of; missions, tutorial, tips, cards, boxes, the login track, special events
// and the mesh names are features a campus can do without, so those tables may be empty.
void CheckRequiredTables(const GameConfigManager& config);

// A negative price would pay the player for buying, a negative wage pay the school.
void CheckAmounts(const GameConfigManager& config);

// The login track: empty (no login popup), or seven days whose days 2 and 7 give card shards; every
// card reward names a card of the card table in its rewardId.
void CheckLoginTrack(const GameConfigManager& config);

}  // namespace Ondo::Data
