#include "autoplay/AutoPlayer.h"

#include <algorithm>
#include <limits>

#include "ads/AdManager.h"
#include "autoplay/Candidates.h"
#include "cards/BoxActions.h"
#include "cards/CardSystem.h"
#include "config/GameConfigManager.h"
#include "guide/GuideManager.h"
#include "foundation/Global.h"
#include "progression/BonusActions.h"
#include "progression/MapActions.h"
#include "roles/RoleCensus.h"
#include "roles/Spawner.h"
#include "specialevents/SpecialEventActions.h"
#include "specialevents/SpecialEventManager.h"
#include "tasks/TaskActions.h"
#include "time/OfflineIncome.h"
#include "ui/PopUpManager.h"
#include "ui/UIConst.h"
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

int CardLevels() {
    int n = 0;
    for (const auto& [id, card] : GameDataManager::instance().GetData().CardSaveDic) n += card.curLv;
    return n;
}

// Presses a button under the popup's node, as a tap on it would; false when it is not there or off.
bool Press(engine::ui::Popup& popup, const char* path) {
    engine::Node* node = popup.GetNode()->Find(path);
    auto* button = node ? node->GetComponent<engine::ui::Button>() : nullptr;
    return button && button->interactable && button->Press();
}

}  // namespace

std::optional<Policy> ParsePolicy(std::string_view name) {
    if (name == "greedy") return Policy::Greedy;
    if (name == "missions") return Policy::Missions;
    if (name == "idle") return Policy::Idle;
    return std::nullopt;
}

// The lowest money starts at the first look: a player may be made before the game it plays.
AutoPlayer::AutoPlayer(Policy policy, Ads ads) : policy_(policy), ads_(ads) {
    log_.lowestMoney = std::numeric_limits<float>::max();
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

void AutoPlayer::AnswerPopups() {
    if (!PopUpManager::HasInstance()) return;
    for (auto& [name, ref] : PopUpManager::GetInstance()->_popups) {
        if (!ref || !ref->IsShowing()) continue;
        popupsSeen_.insert(name);
        if (name == UIConst::Popup_SevenLogin) {
            // The day's login reward, doubled by an advert when the player watches them.
            const bool advert = ads_ == Ads::Watch && policy_ != Policy::Idle && Actions::CanClaimLogin(true).Ok();
            if (Actions::CanClaimLogin(advert).Ok()) Actions::ClaimLogin(advert);
            continue;
        }
        if (name != UIConst::Popup_OfflineProfit) continue;
        auto& offline = Managers::OfflineIncome::instance();
        if (!offline.IsDue()) continue;  // its amount has not come yet
        const auto due = Managers::OfflineIncome::Compute();
        const bool advert = ads_ == Ads::Watch && policy_ != Policy::Idle && Press(*ref, "adBtn");
        const float amount = offline.Income() * (advert ? 2.f : 1.f);
        if (advert || Press(*ref, "continueBtn"))
            log_.offline.push_back({log_.hours, due.seconds, due.paidSeconds, due.capped, amount});
    }
}

std::vector<std::string> AutoPlayer::PopupsLeftOpen() {
    std::vector<std::string> out;
    if (!PopUpManager::HasInstance()) return out;
    for (const auto& [name, ref] : PopUpManager::GetInstance()->_popups)
        if (ref && ref->IsShowing() && popupsSeen_.count(name)) out.push_back(name);
    log_.popupsLeftOpen.insert(log_.popupsLeftOpen.end(), out.begin(), out.end());
    return out;
}

void AutoPlayer::ClaimMissions(double minute) {
    for (int slot = 0; slot < 3; ++slot) {
        const Actions::Check check = Actions::CanClaimTask(slot);
        if (check.refusal == Refusal::UnknownId) break;  // no mission in this slot or after it
        Tally("ClaimTask slot=" + std::to_string(slot), check);
        if (!check.Ok()) continue;
        const Actions::Check done = Actions::ClaimTask(slot);
        if (!done.Ok()) {
            log_.disagreements.push_back("ClaimTask slot=" + std::to_string(slot) + ": " + std::string(done.Reason()));
            continue;
        }
        log_.missionMinutes.push_back(minute);
        --slot;  // the next mission moves into the slot
    }
}

bool AutoPlayer::Campus(double minute) {
    bool saving = false;
    // Counted when the player is there: a switch cut short (the game closed mid-way) is tried again.
    moved_.insert(static_cast<int>(Global::curMapID()));
    waitingFor_.erase(static_cast<int>(Global::curMapID()));
    for (const auto& row : Ondo::Data::GameConfigManager::instance().m_mapConfig) {
        const auto map = static_cast<Constant::MapID>(row.id);
        if (map == Global::curMapID()) continue;
        const std::string key = "UnlockMap map=" + std::to_string(row.id);
        const Actions::Check unlock = Actions::CanUnlockMap(map);
        if (unlock.refusal != Refusal::Unlocked) Tally(key, unlock);
        if (unlock.Ok()) {
            const Actions::Check done = Actions::UnlockMap(map);
            if (!done.Ok()) {
                log_.disagreements.push_back(key + ": " + std::string(done.Reason()));
                continue;
            }
            log_.purchases.push_back({minute, "campus", key, done.price});
            if (!log_.campusUnlockHour) log_.campusUnlockHour = minute / 60;
        } else if (unlock.refusal == Refusal::TooLittleMoney) {
            saving = true;  // the stars are there: the money goes to the new campus
        }
        // Back to a campus waited for once the money it lacked is there (before this look spends it).
        if (auto w = waitingFor_.find(row.id); w != waitingFor_.end()) {
            if (GameDataManager::instance().GetMoney() < w->second) {
                saving = true;
            } else if (Actions::CanSwitchMap(map).Ok() && Actions::SwitchMap(map).Ok()) {
                return true;
            }
        }
        // A newer campus is where the game goes on; the player moves there once.
        if (row.id > static_cast<int>(Global::curMapID()) && !moved_.count(row.id) &&
            Actions::CanSwitchMap(map).Ok() && Actions::SwitchMap(map).Ok())
            return true;
    }
    return saving;
}

void AutoPlayer::EarnElsewhere(const std::vector<Candidate>& candidates) {
    const auto here = Global::curMapID();
    // A campus that earns nothing and offers nothing worth buying that is affordable: earn on another
    // one meanwhile, for the cheapest purchase here that pays (else the cheapest). A dearer aim keeps
    // the player away for days while this campus waits for its first students.
    if (Economy::GetSumEarn() > 0) return;
    const Candidate* paying = nullptr;
    const Candidate* cheapest = nullptr;
    for (const auto& c : candidates) {
        if (c.check.Ok() && c.gain > 0) return;
        if (c.check.refusal != Refusal::TooLittleMoney) continue;
        if (!cheapest || c.check.price < cheapest->check.price) cheapest = &c;
        if (c.gain > 0 && (!paying || c.check.price < paying->check.price)) paying = &c;
    }
    const Candidate* best = paying ? paying : cheapest;
    if (!best) return;
    for (const auto& row : Ondo::Data::GameConfigManager::instance().m_mapConfig) {
        const auto map = static_cast<Constant::MapID>(row.id);
        if (Actions::CanSwitchMap(map).Ok() && Actions::SwitchMap(map).Ok()) {
            waitingFor_[static_cast<int>(here)] = best->check.price;
            return;
        }
    }
}

void AutoPlayer::AnswerEvents() {
    using Run = Managers::Data::SpecialEventRunState;
    const auto state = SpecialEventManager::instance().State;
    if (state == Run::Running && Actions::CanTapEventMark().Ok()) Actions::TapEventMark();
    // The result dialog is answered once; an advert's answer comes a moment later.
    if (state != Run::Wait) {
        answeredEvent_ = false;
        return;
    }
    if (answeredEvent_) return;
    const bool advert = ads_ == Ads::Watch && policy_ != Policy::Idle && Actions::CanAnswerEvent(true).Ok();
    if (Actions::CanAnswerEvent(advert).Ok() && Actions::AnswerEvent(advert).Ok()) {
        answeredEvent_ = true;
        ++log_.eventsMet;
    }
}

int AutoPlayer::Choose(const std::vector<Candidate>& candidates) {
    const float money = GameDataManager::instance().GetMoney();
    const float income = Economy::GetSumEarn();
    if (policy_ == Policy::Missions)
        if (auto pick = ChooseForMissions(candidates, OpenMissionTargets(), money, income)) return *pick;
    return ChooseGreedy(candidates, money, income);
}

void AutoPlayer::MarkIdleMoney(const std::vector<Candidate>& candidates) {
    idleMoney_ = GameDataManager::instance().GetMoney() > 0 &&
                 std::none_of(candidates.begin(), candidates.end(), [](const Candidate& c) {
                     return c.gain > 0 && (c.check.Ok() || c.check.refusal == Refusal::TooLittleMoney);
                 });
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
    // A campus that is loading or being left (a switch, a restart) has nothing to look at.
    if (Actions::SwitchRunning() || !Spawner::IsInit()) return;
    AnswerPopups();
    OpenBoxes();
    AnswerEvents();
    ClaimMissions(minute);
    const bool saving = Campus(minute);
    if (Actions::SwitchRunning()) return;
    std::vector<Candidate> candidates;
    for (int n = 0; n < kMaxPerLook; ++n) {
        candidates = ListPurchases(studentWorth_);
        for (const auto& c : candidates) {
            Tally(c.key, c.check);
            if (c.check.Ok()) affordableToday_ = true;
            if (c.check.refusal == Refusal::TopLevel && c.item >= 0) log_.topLevelMinute.try_emplace(c.item, minute);
        }
        MarkIdleMoney(candidates);
        if (n == 0) {
            const bool any = std::any_of(candidates.begin(), candidates.end(),
                                         [](const Candidate& c) { return c.check.Ok() && c.gain > 0; });
            // A stretch is counted on one campus: a move starts it again.
            if (any || candidates.empty() || lookedOn_ != Global::curMapID()) lastAffordable_ = minute;
            lookedOn_ = Global::curMapID();
            auto& longest = log_.longestUnaffordableMinutes[static_cast<int>(Global::curMapID())];
            longest = std::max(longest, minute - lastAffordable_);
        }
        const int pick = saving ? -1 : Choose(candidates);
        if (pick < 0) break;
        const auto& c = candidates[pick];
        const Actions::Check done = c.run();
        if (!done.Ok()) {
            log_.disagreements.push_back(c.key + ": " + std::string(done.Reason()));
            break;
        }
        lastAnswer_.erase(c.key);
        boughtToday_ = true;
        log_.purchases.push_back({minute, c.kind, c.key, done.price, c.building});
    }
    if (!saving) EarnElsewhere(candidates);
    if (const auto census = RoleCensus::Take(); census.registered > 0)
        studentWorth_ = std::max(studentWorth_, Economy::GetSumEarn() / static_cast<float>(census.registered));
    log_.lowestMoney = std::min(log_.lowestMoney, GameDataManager::instance().GetMoney());
}

void AutoPlayer::Sample(double hour) {
    auto& data = GameDataManager::instance();
    const auto census = RoleCensus::Take();
    AutoPlay::Sample s{hour, data.GetMoney(), data.GetDiamond(), Economy::GetSumEarn(), census.registered, census.beds};
    s.stars = data.GetTotalStar();
    s.cardLevels = CardLevels();
    s.missionsClaimed = static_cast<int>(log_.missionMinutes.size());
    s.eventsMet = log_.eventsMet;
    s.campus = static_cast<int>(Global::curMapID());
    s.moneyIdle = idleMoney_;
    log_.samples.push_back(s);
    log_.hours = hour;
    log_.lowestMoney = std::min(log_.lowestMoney, data.GetMoney());
    if (hour >= day_ * 24.0) {
        if (!affordableToday_ && !boughtToday_) log_.deadEndDays.push_back(day_);
        affordableToday_ = boughtToday_ = false;
        ++day_;
    }
}

}  // namespace AutoPlay
