#pragma once
// The rules the card and box tables must follow beyond their shapes: targets the effect queries can
// read, one property per room type, guarantees a box can hold, odds that can draw, and boxes 1-4
// with the free box as box 4. The first fault throws engine::ContentError.
namespace Ondo::Data {

class GameConfigManager;

void CheckCardRules(const GameConfigManager& config);

}  // namespace Ondo::Data
