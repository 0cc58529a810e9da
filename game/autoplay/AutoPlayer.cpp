#include "autoplay/AutoPlayer.h"

#include <algorithm>

#include "ads/AdManager.h"
#include "autoplay/Candidates.h"
#include "cards/BoxActions.h"
#include "cards/CardSystem.h"
#include "config/GameConfigManager.h"
#include "guide/GuideManager.h"
#include "roles/RoleCensus.h"
#include "state/Economy.h"
#include "state/GameDataManager.h"

namespace AutoPlay {

using Actions::BoxPay;
using Actions::Refusal;
using Ondo::Data::GameDataManager;

namespace {
// A run buys at most this many things in one look, so a look always ends.
constexpr int kMaxPerLook = 50;
// The advert button is live: an advert is loaded and none is on the screen or awaiting its answer.
bool AdvertOffered() {
    auto* ads = Managers::AdManager::GetInstance();
    return ads && ads->IsRewardLoaded() && !ads->_isShowAdIng && !ads->_isWaitAd && !ads->_isWillAward;
}

}  // namespace

AutoPlayer::AutoPlayer(Policy policy, Ads ads) : policy_(policy), ads_(ads) {
    log_.lowestMoney = GameDataManager::instance().GetMoney();
}

void AutoPlayer::Tally(const std::string& key, const Actions::Check& check) {
    auto [it, fresh] = lastAnswer_.try_emplace(key, check.refusal);
    if (!fresh && it->second == check.refusal) return;
    it->second = check.refusal;
    if (!check.Ok()) ++log_.refusals[std::string(check.Reason())];
}

void AutoPlayer::OpenBoxes() {
    for (const auto& row : Ondo::Data::GameConfigManager::instance().m_cardBoxConfig) {
        const std::string key = "OpenBox box=" + std::to_string(row.id);
        if (row.id == CardSystem::FREE_BOX_ID) {
            if (Actions::CheckOpenBox(row.id, BoxPay::Free).Ok() && Actions::OpenBox(row.id, BoxPay::Free).Ok())
                ++log_.boxesOpened;
            continue;
        }
        if (Actions::CheckOpenBox(row.id, BoxPay::Diamonds).Ok()) {
            if (Actions::OpenBox(row.id, BoxPay::Diamonds).Ok()) ++log_.boxesOpened;
            continue;
        }
        if (ads_ != Ads::Watch) continue;
        const Actions::Check advert = Actions::CheckOpenBox(row.id, BoxPay::Advert);
        if (advert.Ok()) {
            if (Actions::OpenBox(row.id, BoxPay::Advert).Ok()) ++log_.boxesOpened;
        } else if (advert.refusal == Refusal::NotReady && AdvertOffered() &&
                   Actions::CheckCountBoxAdvert(row.id).Ok()) {
            // One advert at a time, as on the screen; the answer comes a moment later, or never when
            // the advert fails.
            if (Actions::WatchBoxAdvert(row.id, [this] { ++log_.advertsWatched; }).Ok()) return;
        }
    }
}

void AutoPlayer::Advance(double hours) {
    if (hours * 60 >= looks_) {
        // Under the tutorial's overlay a player can press only what the guide points at.
        if (!GuideManager::TakesTouches()) Look(hours * 60);
        ++looks_;
    }
    if (hours >= samples_) Sample(hours), ++samples_;
}

void AutoPlayer::Look(double minute) {
    OpenBoxes();
    for (int n = 0; n < kMaxPerLook; ++n) {
        auto candidates = ListPurchases();
        for (const auto& c : candidates) {
            Tally(c.key, c.check);
            if (c.check.Ok()) affordableToday_ = true;
        }
        const int pick = policy_ == Policy::Greedy
                             ? ChooseGreedy(candidates, GameDataManager::instance().GetMoney(), Economy::GetSumEarn())
                             : -1;
        if (pick < 0) break;
        const auto& c = candidates[pick];
        const Actions::Check done = c.run();
        if (!done.Ok()) {
            log_.disagreements.push_back(c.key + ": " + std::string(done.Reason()));
            break;
        }
        lastAnswer_.erase(c.key);
        boughtToday_ = true;
        log_.purchases.push_back({minute, c.kind, c.key, done.price});
    }
    log_.lowestMoney = std::min(log_.lowestMoney, GameDataManager::instance().GetMoney());
}

void AutoPlayer::Sample(double hour) {
    auto& data = GameDataManager::instance();
    const auto census = RoleCensus::Take();
    log_.samples.push_back({hour, data.GetMoney(), data.GetDiamond(), Economy::GetSumEarn(), census.registered,
                            census.beds});
    log_.hours = hour;
    log_.lowestMoney = std::min(log_.lowestMoney, data.GetMoney());
    if (hour >= day_ * 24.0) {
        if (!affordableToday_ && !boughtToday_) log_.deadEndDays.push_back(day_);
        affordableToday_ = boughtToday_ = false;
        ++day_;
    }
}

}  // namespace AutoPlay
