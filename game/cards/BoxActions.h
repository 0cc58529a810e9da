#pragma once
// Opening card boxes: bought with diamonds, opened after enough watched adverts (a few a day), or the
// free box when its countdown has run out. The paying step also draws the cards, grants their shards
// and saves, so the screens only reveal them and quitting halfway loses nothing.
#include <functional>
#include <string_view>
#include <vector>

#include "actions/PlayerAction.h"
#include "cards/CardItemStruct.h"
#include "config/ConfigRows.h"
#include "foundation/Game.h"

namespace Actions {

enum class BoxPay { Diamonds, Advert, Free };

// The cards of one opening in display order, and what each card gained (first appearance order).
struct BoxOpening {
    int boxId = 0;
    std::vector<Ondo::Data::CardConfig> cards;
    std::vector<CardItemStruct> summary;
};

// The latest opening, for the screens that reveal it.
struct LastOpening {
    BoxOpening value;
};
inline BoxOpening& LastBoxOpening() {
    return GameStatic<LastOpening>().value;
}

// price: diamonds for BoxPay::Diamonds, adverts still to watch for BoxPay::Advert.
Check CheckOpenBox(int boxId, BoxPay pay);
Check OpenBox(int boxId, BoxPay pay);

// One more watched advert toward a bought box's advert opening.
Check CheckCountBoxAdvert(int boxId);
Check CountBoxAdvert(int boxId);
// Asks the advert manager for an advert; when it was watched the advert is counted, then `after` runs.
Check WatchBoxAdvert(int boxId, std::function<void()> after = {});

}  // namespace Actions
