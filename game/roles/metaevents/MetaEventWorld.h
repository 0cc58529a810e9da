#pragma once
// What the meta events reach in the campus: the managers, items and item points by uid, and the
// distances they share.
#include <cstdint>

class GameManager;
class PathManager;
namespace Objects {
class Item;
class ItemPoint;
}  // namespace Objects

namespace RE::MetaEvents {

constexpr float kNear = 1;  // arrival and placing distance
constexpr float kTurnSeconds = 0.5f;

GameManager* GM();
PathManager* PM();
Objects::ItemPoint* PointOf(uint32_t uid);
Objects::Item* ItemOf(uint32_t uid);

}  // namespace RE::MetaEvents
