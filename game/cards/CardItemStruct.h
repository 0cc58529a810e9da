#pragma once
// What one card of an opening (or of the collection) hands to the card detail and summary screen.
namespace engine {
class Node;
}

struct CardItemStruct {
    engine::Node* card = nullptr;  // the face tapped on the collection screen; empty for an opening
    bool isShowMessage = false;
    bool isHad = false;
    int id = 0;
    int lastChipCount = 0;  // shards before
    int curChipCount = 0;   // shards after
    int chipAddCount = 0;   // shards gained
    int lvAdd = 0;          // levels gained
};
