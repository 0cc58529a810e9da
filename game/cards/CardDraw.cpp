// Drawing a box's cards: a rarity per card by the box's odds, the rare and epic guarantees, a card of
// each rarity by weight, then a shuffle. Everything on the game's seeded generator.
#include <algorithm>
#include <numeric>

#include "cards/CardSystem.h"
#include "config/GameConfigManager.h"
#include "engine/core/Log.h"

using Ondo::Data::CardBoxConfig;
using Ondo::Data::CardConfig;
using Ondo::Data::GameConfigManager;

namespace {

// These values are positions in the box's odds and also the card types that GetCard looks for, so
// the three must agree.
constexpr int kOrdinary = 0, kRare = 1, kEpic = 2;

engine::Random& Rng() {
    return Game::Current().Engine().GetRandom();
}

// Turns ordinary placeholders into `rarity` from the start until `wanted` of them hold it.
void Guarantee(std::vector<int>& rarities, int rarity, int wanted) {
    // Cards already drawn count towards the guarantee. For {0,1,0,0}, two rare give {1,1,0,0}, and
    // one epic then gives {1,1,2,0}. If the ordinary ones run out, the count stays below wanted.
    int have = static_cast<int>(std::count(rarities.begin(), rarities.end(), rarity));
    for (int& r : rarities) {
        if (have >= wanted) break;
        if (r != kOrdinary) continue;
        r = rarity;
        ++have;
    }
}

}  // namespace

// The pointers lead into the config table and hold as long as that table is unchanged.
std::vector<const CardConfig*> CardSystem::GetCardConfigs(int type) {
    std::vector<const CardConfig*> out;
    for (const auto& c : GameConfigManager::instance().m_cardConfig)
        if (c.type == type) out.push_back(&c);
    return out;
}

int CardSystem::GetWeightSum(int type) {
    const auto list = GetCardConfigs(type);
    return GetSum(list, static_cast<int>(list.size()));
}

int CardSystem::GetSum(const std::vector<const CardConfig*>& list, int index) {
    int sum = 0;
    // Sums the weights before index, with negative ones as 0 and an index past the end cut to the
    // length.
    for (int i = 0; i < index && i < static_cast<int>(list.size()); ++i) sum += std::max(0, list[i]->probWeight);
    return sum;
}

void CardSystem::GetCard(std::vector<CardConfig>& resultList, int type, int count) {
    const auto list = GetCardConfigs(type);
    const int total = GetSum(list, static_cast<int>(list.size()));
    // Without a positive weight there is no range to draw from, so nothing is added for this type.
    if (count > 0 && total <= 0) {
        engine::Log::Error("没有可抽的卡牌:{}", type);
        return;
    }
    for (int n = 0; n < count; ++n) {
        const int a = Rng().Range(0, total);
        for (size_t i = 0; i < list.size(); ++i) {
            const int from = GetSum(list, static_cast<int>(i));
            // Each card owns a stretch as long as its weight. Weights 10, 0 and 30 give 0-9 to the
            // first card and 10-39 to the third; the second is never drawn. Cards are not removed,
            // so one can come up again.
            if (a >= from && a < from + std::max(0, list[i]->probWeight)) {
                resultList.push_back(*list[i]);
                break;
            }
        }
    }
}

void CardSystem::RandomSort(std::vector<CardConfig>& list) {
    std::vector<CardConfig> sorted;
    sorted.reserve(list.size());
    for (auto& card : list) {
        // A position equal to the length is never drawn, so the first card ends last.
        const int at = sorted.empty() ? 0 : Rng().Range(0, static_cast<int>(sorted.size()));
        sorted.insert(sorted.begin() + at, std::move(card));
    }
    list = std::move(sorted);
}

std::vector<CardConfig> CardSystem::DrawCards(const CardBoxConfig& box) {
    const int o0 = box.odds.size() > 0 ? std::max(0, box.odds[0]) : 0;
    const int o1 = box.odds.size() > 1 ? std::max(0, box.odds[1]) : 0;
    const int o2 = box.odds.size() > 2 ? std::max(0, box.odds[2]) : 0;
    std::vector<int> rarities;
    rarities.reserve(static_cast<size_t>(std::max(0, box.totalCount)));
    for (int i = 0; i < box.totalCount; ++i) {
        const int r = Rng().Range(0, o0 + o1 + o2);
        // With odds 70, 25 and 5, a draw of 0-69 is ordinary, 70-94 rare and 95-99 epic.
        rarities.push_back(r < o0 ? kOrdinary : r < o0 + o1 ? kRare : kEpic);
    }
    // Rare goes first and so has first claim on the ordinary placeholders; epic leaves the rare
    // ones alone.
    Guarantee(rarities, kRare, box.xiYouCount);
    Guarantee(rarities, kEpic, box.shiShiCount);
    std::vector<CardConfig> cards;
    for (int type : {kOrdinary, kRare, kEpic})
        GetCard(cards, type, static_cast<int>(std::count(rarities.begin(), rarities.end(), type)));
    // The cards were added type by type, so without the shuffle they would come out grouped by
    // rarity.
    RandomSort(cards);
    return cards;
}
