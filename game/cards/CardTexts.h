#pragma once
// How the card screens write a card's value and its parts: "+2.5" for a property, "-3%" for a cost,
// "+5分钟" for paid absence, "+10%" for income and speed; the shards line and the colours by rarity.
#include <string>

#include "cards/CardSystem.h"
#include "config/ConfigRows.h"

namespace CardTexts {

// The main type: the number before the comma of attributeType; -1 when it names none.
int MainType(const Ondo::Data::CardConfig& card);
// The value at a level in the card's form; empty for an unknown main type.
std::string ValueText(int mainType, float value);
// "{0:P0}": a percentage without decimals, half to even ("10%").
std::string Percent(float value);
// From one level's value to another's: "+2  -  +2.5"; a new card (from level 0) starts at 0.
std::string ChangeText(int mainType, float from, float to, bool isNew);
// The card's rarity as an index into the colour tables (0 ordinary, 1 rare, 2 epic).
int Rarity(const Ondo::Data::CardConfig& card);
// The line under the card's name in the description ("des"), after its first line break.
std::string SecondLine(const std::string& des);
// The text broken into lines of at most `perLine` characters (UTF-8 aware), for narrow labels.
std::string Wrap(const std::string& text, size_t perLine);
// Our own card picture for a rarity (the frames of the screens' art).
std::string FacePicture(int rarity);

}  // namespace CardTexts

namespace engine {
class Node;
}

namespace CardTexts {

// Our picture of what a card does, by its attribute icon.
std::string IconPicture(const Ondo::Data::CardConfig& card);
// Fills a card face (the "CardItem" template's parts) as the collection shows it: owned at a level
// with its shards, or greyed at level 0.
void FillFace(engine::Node* face, const Ondo::Data::CardConfig& card, bool owned, int lv, int chip);

}  // namespace CardTexts
