// The answers of the result dialog and what each outcome pays or costs.
#include "ads/AdManager.h"
#include "engine/core/Log.h"
#include "foundation/Global.h"
#include "net/NetworkManager.h"
#include "presentation/EffectManager.h"
#include "roles/Student.h"
#include "specialevents/SpecialEventManager.h"
#include "state/GameDataManager.h"
#include "world/Building.h"

using engine::Log;
using Ondo::Data::GameDataManager;

namespace Managers::Data {

namespace {

// A gain as money, a loss through the cost path so the balance never goes below zero.
void PayNow(float num) {
    auto& data = GameDataManager::instance();
    if (num >= 0)
        data.AddMoney(num);
    else
        data.CostMoney(-num);
}

// Turns an award type into a property by its distance from CleanBuff: CleanBuff itself gives
// property 0, the type one after it gives 1. This holds only while both enums list the properties
// in the same order without gaps.
Constant::StudentPropertyName PropertyOf(Constant::SpecialAwardType t) {
    return static_cast<Constant::StudentPropertyName>(static_cast<int>(t) -
                                                      static_cast<int>(Constant::SpecialAwardType::CleanBuff));
}

}  // namespace

// The plain answer closes the dialog and settles the step with isAd false, so nothing is doubled
// or forgiven.
void SpecialEventManager::OkCallBack(engine::ui::Popup* pop) {
    if (pop) pop->Hide();
    GetResult(false);
}

// The popup, the run and the campus are noted before the advert is requested, so that
// IsAdAnswerCurrent can compare them with the state found when the advert has ended.
void SpecialEventManager::AdCallBack(engine::ui::Popup* pop) {
    _popupHandler = pop;
    adRun_ = run_;
    adMap_ = Global::curMapID();
    Managers::AdManager::GetInstance()->ShowRewardAd(this);
}

// An advert's reward counts only for the dialog that asked for it. With adRun_ at 3 and run_
// already at 4 the answer is refused, as it is when the popup is gone or hidden.
bool SpecialEventManager::IsAdAnswerCurrent() const {
    const engine::ui::Popup* pop = _popupHandler.Get();
    return State == SpecialEventRunState::Wait && _curSpecial && adRun_ == run_ && adMap_ == Global::curMapID() &&
           pop && pop->IsShowing();
}

// The report goes out before the check, so a watched advert is reported even when its reward is
// refused.
void SpecialEventManager::WatchSuccess(int plf, const std::string& codeId, int type) {
    Managers::NetworkManager::GetInstance()->PostAD(Constant::AdLocation::TASK, type, 1, 0, plf, codeId);
    // The dialog was answered otherwise, or the campus changed, while the advert played.
    if (!IsAdAnswerCurrent()) {
        Log::Warning("特殊事件广告回调时弹窗已关闭，不发奖励");
        return;
    }
    if (engine::ui::Popup* pop = _popupHandler.Get()) pop->Hide();
    // Dropping the handle makes IsAdAnswerCurrent fail for a repeated success callback, which then
    // pays nothing.
    _popupHandler = nullptr;
    GetResult(true);
}

void SpecialEventManager::WatchFailed(int opt, int errorCode, int plf, const std::string& codeId) {
    Managers::NetworkManager::GetInstance()->PostAD(Constant::AdLocation::TASK, 1, opt, errorCode, plf, codeId);
}

// Shared end of both answers: the step decides the branch, and only the Wait state lets an outcome
// through. The Normal step pays nothing.
void SpecialEventManager::GetResult(bool isAd) {
    if (!_curSpecial) return;
    switch (_curStep) {
        case SEStep::Normal:
            // The story dialog closes; the event goes on.
            if (State == SpecialEventRunState::Running) return;
            break;
        case SEStep::Success:
            // An outcome applies once: a second answer finds the state moved on.
            if (State == SpecialEventRunState::Wait) GetAwardSuccess(isAd);
            break;
        case SEStep::Fail:
            if (State == SpecialEventRunState::Wait) GetAwardFail(isAd);
            break;
    }
}

void SpecialEventManager::GetAwardSuccess(bool isAd) {
    // Leaving Wait before paying is what makes a second GetResult for this outcome do nothing.
    State = SpecialEventRunState::Idle;
    // A copy, because the event may be ended below before the award is paid.
    const SpecialAwardDomain award = _curSpecial->successAwardDomain;
    Record(SEStep::Success, isAd, award);
    if (SpecialGood* good = CurGood()) {
        // For a good event the types from MoneyBuff to StudyBuff are handed to the buildings
        // instead of being paid; the test relies on the order of the enum. The advert flag is
        // passed along and the value is not doubled here.
        if (award.type >= AwardType::MoneyBuff && award.type <= AwardType::StudyBuff) {
            for (Objects::Building* b : good->GetTargetBuildings()) b->StartGoodSEBuff(isAd, award.type, award.value);
            _goodBuffTyps.push_back(award.type);
        } else {
            endGoodEvent();
            // An advert doubles a direct award: a value of 50 pays 100 with it and 50 without.
            GetAward(award.type, isAd ? award.value * 2 : award.value);
        }
    } else {
        endBadEvent();
        GetAward(award.type, isAd ? award.value * 2 : award.value);
    }
}

void SpecialEventManager::GetAwardFail(bool isAd) {
    State = SpecialEventRunState::Idle;
    const SpecialAwardDomain award = _curSpecial->failAwardDomain;
    // After an advert an empty award is recorded, since the advert replaces the loss.
    Record(SEStep::Fail, isAd, isAd ? SpecialAwardDomain{} : award);
    if (CurGood()) {
        if (isAd)
            resetSE();  // the same event again, with fresh awards and a new minute
        else
            endGoodEvent();
    } else {
        // The penalty comes before endBadEvent because the buff cases of GetAward read the event
        // and its roles through CurBad().
        if (!isAd) GetAward(award.type, award.value);
        endBadEvent();
    }
}

// Gains of money and diamonds are added in the callback given to the particle effect, so the
// balance changes when the effect calls it. Losses of money are taken at once.
void SpecialEventManager::GetAward(AwardType awardType, float num) {
    auto* effects = EffectManager::GetInstance();
    using Particle = EffectManager::ParticleName;
    switch (awardType) {
        case AwardType::Money:
            if (num > 0)
                effects->PlayParticle(Particle::UIMoney, [num] { GameDataManager::instance().AddMoney(num); });
            else
                PayNow(num);
            break;
        case AwardType::Diamond:
            if (num > 0)
                effects->PlayParticle(Particle::UIDiamond, [num] {
                    // The cast cuts the fraction off: 2.7 adds 2 diamonds.
                    GameDataManager::instance().AddDiamond(static_cast<int>(num));
                });
            break;
        case AwardType::MoneyBuff:
            // In a bad event this type is a plain amount paid or charged at once; with no current
            // bad event it does nothing.
            if (CurBad()) PayNow(num);
            break;
        case AwardType::CleanBuff:
        case AwardType::SatietyBuff:
        case AwardType::MoodBuff:
        case AwardType::HealthBuff:
        case AwardType::StudyBuff:
            // The property types change the students among the event's roles; roles of another
            // class are passed over by the cast.
            if (SpecialBad* bad = CurBad())
                for (auto* role : bad->GetTargetRoles())
                    if (auto* student = dynamic_cast<Objects::Roles::Student*>(role))
                        student->PropertyAddByItem(PropertyOf(awardType), num);
            break;
        default:
            break;
    }
}

}  // namespace Managers::Data
