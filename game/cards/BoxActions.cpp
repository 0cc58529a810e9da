/*
 * Opens card boxes by one of three ways of paying and counts watched adverts toward the advert
 * way. Each Check function gives the answer, and the matching do step asks it again before
 * changing anything. OpenBox then takes the payment, draws and grants the cards, and saves,
 * leaving the result in LastBoxOpening for whoever shows it. The registered action drives the same
 * functions from text arguments.
 */
#include "cards/BoxActions.h"

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "actions/ActionRegistry.h"
#include "ads/AdManager.h"
#include "cards/CardBoxMessage.h"
#include "cards/CardSystem.h"
#include "config/GameConfigManager.h"
#include "engine/core/Log.h"
#include "state/GameDataManager.h"

namespace Actions {

using Ondo::Data::CardBoxConfig;
using Ondo::Data::CardBoxData;
using Ondo::Data::GameConfigManager;
using Ondo::Data::GameDataManager;

namespace {

// Box types from 0 up to this one are bought with diamonds or adverts; this type opens only
// through BoxPay::Free.
constexpr int kFreeType = 3;

const CardBoxConfig* Row(int boxId) {
    return GameConfigManager::instance().CardBoxConfigDic.Get(boxId);
}

// Hands out a reference into the save data, so changes made through it are kept by the next
// SaveGame. The records are ensured first, before the lookup.
CardBoxData& Record(int boxId) {
    CardSystem::EnsureBoxRecords();
    return GameDataManager::instance().GetData().CardBoxSaveDic[boxId];
}

bool IsBought(const CardBoxConfig& row) {
    return row.type >= 0 && row.type < kFreeType;
}

// A box without time entries has a limit of 0, which refuses advert openings from the start.
int DailyLimit(const CardBoxConfig& row) {
    return row.time.empty() ? 0 : row.time[0];
}

// Draws, grants the shards by card (first appearance order) and remembers the opening.
void Open(const CardBoxConfig& row) {
    BoxOpening opening;
    opening.boxId = row.id;
    opening.cards = CardSystem::DrawCards(row);
    // A vector of pairs keeps the order of first appearance: cards 7, 3, 7 become (7, 2), (3, 1).
    std::vector<std::pair<int, int>> counts;
    for (const auto& card : opening.cards) {
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == card.id; });
        if (it == counts.end())
            counts.emplace_back(card.id, 1);
        else
            ++it->second;
    }
    for (auto [id, n] : counts) {
        CardItemStruct s = CardSystem::AddCardChip(id, n);
        // A result with id 0 stays out of the summary, while the card itself remains in `cards`.
        if (s.id != 0) opening.summary.push_back(s);
    }
    LastBoxOpening() = std::move(opening);
}

}  // namespace

Check CheckOpenBox(int boxId, BoxPay pay) {
    const CardBoxConfig* row = Row(boxId);
    if (!row) return Check::Refuse(Refusal::UnknownId);
    switch (pay) {
        case BoxPay::Diamonds: {
            if (!IsBought(*row)) return Check::Refuse(Refusal::UnknownId);
            const float price = static_cast<float>(row->costCount);
            if (GameDataManager::instance().GetDiamond() < row->costCount)
                return Check::Refuse(Refusal::TooLittleDiamonds, price);
            return Check::Allow(price);
        }
        case BoxPay::Advert: {
            if (!IsBought(*row)) return Check::Refuse(Refusal::UnknownId);
            const CardBoxData& box = Record(boxId);
            // The price field carries the adverts still missing: 3 needed and 1 watched gives 2.
            // The floor of 0 matters because counting does not stop at the needed number.
            const float left = static_cast<float>(std::max(0, row->costAdCount - box.curAdCount));
            // The daily limit is tested before the advert count, so a box with enough adverts
            // watched is still refused once the limit is reached.
            if (box.curTimerIndex >= DailyLimit(*row)) return Check::Refuse(Refusal::DailyLimit, left);
            if (box.curAdCount < row->costAdCount) return Check::Refuse(Refusal::NotReady, left);
            return Check::Allow(0);
        }
        case BoxPay::Free: {
            if (row->type != kFreeType || boxId != CardSystem::FREE_BOX_ID) return Check::Refuse(Refusal::UnknownId);
            // The text decides: empty means no free opening is left, "00:00" means ready, and
            // anything else is a countdown still running.
            const std::string text = CardSystem::FreeBoxCanGet(true);
            if (text.empty()) return Check::Refuse(Refusal::DailyLimit);
            if (text != "00:00") return Check::Refuse(Refusal::NotReady);
            return Check::Allow(0);
        }
    }
    return Check::Refuse(Refusal::UnknownId);
}

Check OpenBox(int boxId, BoxPay pay) {
    Check c = CheckOpenBox(boxId, pay);
    if (!c.Ok()) return LogRefusal("OpenBox", c);
    // A passed check proves the row exists, so it can be dereferenced here.
    const CardBoxConfig& row = *Row(boxId);
    auto& data = GameDataManager::instance();
    CardBoxData& box = Record(boxId);
    switch (pay) {
        case BoxPay::Diamonds: {
            const int before = data.GetDiamond();
            data.CostDiamond(row.costCount);
            // The save refuses quietly when the diamonds are short: no payment, no box.
            if (data.GetDiamond() != before - row.costCount)
                return LogRefusal("OpenBox", Check::Refuse(Refusal::TooLittleDiamonds, c.price));
            break;
        }
        case BoxPay::Advert:
            // Subtracts the cost instead of clearing the count, so surplus adverts carry over: 4
            // watched at a cost of 3 leaves 1.
            box.curAdCount -= row.costAdCount;
            box.curTimerIndex += 1;
            engine::Log::Info("----------------22222222-----------{}", box.curTimerIndex);
            break;
        case BoxPay::Free:
            engine::Log::Info("点击领取");
            box.curTimerIndex += 1;
            // The index has already moved on, so the timer starts only if a time entry remains:
            // with 3 entries, going from 1 to 2 starts it and from 2 to 3 does not.
            if (box.curTimerIndex < static_cast<int>(row.time.size())) CardSystem::StartTimer();
            box.curTimer = 0;
            break;
    }
    Open(row);
    // Saving after Open puts the payment and the granted shards into the same save.
    data.SaveGame();
    if (pay == BoxPay::Free) CardSystem::SetBoxFreeTime();
    return c;
}

// Refuses once the daily limit is reached, when further adverts could not open the box that day.
// Having enough adverts already is no reason to refuse.
Check CheckCountBoxAdvert(int boxId) {
    const CardBoxConfig* row = Row(boxId);
    if (!row || !IsBought(*row)) return Check::Refuse(Refusal::UnknownId);
    if (Record(boxId).curTimerIndex >= DailyLimit(*row)) return Check::Refuse(Refusal::DailyLimit);
    return Check::Allow(0);
}

Check CountBoxAdvert(int boxId) {
    Check c = CheckCountBoxAdvert(boxId);
    if (!c.Ok()) return LogRefusal("CountBoxAdvert", c);
    Record(boxId).curAdCount += 1;
    GameDataManager::instance().SaveGame();
    return c;
}

Check WatchBoxAdvert(int boxId, std::function<void()> after) {
    Check c = CheckCountBoxAdvert(boxId);
    if (!c.Ok()) return LogRefusal("WatchBoxAdvert", c);
    // The advert manager would refuse quietly while no advert is loaded.
    auto* ads = Managers::AdManager::GetInstance();
    // Debug mode skips the test and goes on to ask for the advert regardless.
    if (!Constant::Config::DEBUG() && !ads->IsRewardLoaded())
        return LogRefusal("WatchBoxAdvert", Check::Refuse(Refusal::NotReady));
    auto message = std::make_shared<CardBoxMessage>();
    // Bought box types 0 to 2 map to advert types 10 to 12.
    message->adType = static_cast<Constant::AdType>(Row(boxId)->type + 10);
    // Runs later, so it keeps the id by value. CountBoxAdvert repeats its check at that time and
    // may refuse; `after` runs either way.
    message->action = [boxId, after = std::move(after)] {
        CountBoxAdvert(boxId);
        if (after) after();
    };
    ads->ShowRewardAd(std::move(message));
    // Allowed here means the advert was asked for, not that it was watched or counted.
    return c;
}

}  // namespace Actions

namespace Actions {

void RegisterBoxActions(ActionRegistry& registry) {
    using K = ArgRule::Kind;
    registry.Add({"OpenBox", {{"box", K::Int}, {"pay", K::Text, {"diamonds", "advert", "free"}}}, [](const ActionArgs& a) {
                      const int boxId = a.Int("box");
                      const std::string pay = a.Text("pay");
                      // Whatever is neither "diamonds" nor "advert" becomes Free, so a new word in
                      // the argument rule needs its own branch here.
                      const BoxPay how = pay == "diamonds" ? BoxPay::Diamonds
                                         : pay == "advert" ? BoxPay::Advert
                                                           : BoxPay::Free;
                      // Short of adverts, the press watches one more (counted when it ends).
                      if (how == BoxPay::Advert && CheckOpenBox(boxId, how).refusal == Refusal::NotReady) {
                          // NotReady on the advert way is answered only after the row was found,
                          // so Row cannot be null here.
                          const CardBoxConfig& row = *Row(boxId);
                          // This press leaves the box closed even when the check is allowed;
                          // another press is needed once enough adverts are counted.
                          Check c = WatchBoxAdvert(boxId);
                          return Outcome{c, fmt::format("advert asked for; {} of {} watched before it", Record(boxId).curAdCount,
                                                        row.costAdCount)};
                      }
                      Check c = OpenBox(boxId, how);
                      std::string note;
                      if (c.Ok()) {
                          // Lists the cards in draw order, repeats included, from the opening that
                          // OpenBox has just stored.
                          for (const auto& card : LastBoxOpening().cards)
                              note += fmt::format("{}{} {}", note.empty() ? "cards: " : ", ", card.id, card.name);
                      }
                      return Outcome{c, note};
                  }});
}

}  // namespace Actions
