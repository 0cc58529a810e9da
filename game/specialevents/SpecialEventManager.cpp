/*
 * Runs the campus's special events from catalogue to outcome. ResetSEManager builds and shuffles
 * the good and bad lists, and StartGoodSE or StartBadSE takes the first entry that can start and
 * hands it to resetSE, which draws its awards and calls RunSE. Running counts towards the
 * time-out, while a tap calls NextStep directly; both ways end in State Wait and a dialog built by
 * GetDomain. _curSpecial and State are shared by all these steps, and _goodBuffTyps keeps running
 * buffs out of new awards.
 */
#include "specialevents/SpecialEventManager.h"

#include <algorithm>

#include "config/GameConfigManager.h"
#include "config/ConfigParse.h"
#include "engine/core/Log.h"
#include "foundation/EventManager.h"
#include "ui/LeftUIName.h"
#include "foundation/Global.h"
#include "cards/CardSystem.h"
#include "presentation/EffectManager.h"
#include "roles/Role.h"
#include "roles/events/RE_StudentSpecial.h"
#include "world/Building.h"
#include "world/GameManager.h"
#include "world/TapObject.h"

using engine::Log;

namespace Managers::Data {

namespace {

// Any type other than Good is announced as bad news.
LeftUIName NewsOf(Constant::SpecialEventType type) {
    return type == Constant::SpecialEventType::Good ? LeftUIName::GoodNews : LeftUIName::BadNews;
}

// The action rows named by "id,id,...", in order; unknown ids are left out.
std::vector<Ondo::Data::ActionConfig> ActionsOf(const std::string& text) {
    std::vector<Ondo::Data::ActionConfig> out;
    const auto& actions = Ondo::Data::GameConfigManager::instance().ActionConfig;
    // Text that does not parse as a list yields no actions at all.
    for (int id : Ondo::Data::ParseIntList(text).value_or(std::vector<int>{}))
        if (const auto* row = actions.Get(id)) out.push_back(*row);
    return out;
}

}  // namespace

void SpecialEventManager::Init() {
    // Gives the student event a way to read a bad event through a plain view; a null event gives
    // an empty view.
    RE::RE_StudentSpecial::ViewOf() = [](const ::SpecialBad* bad) {
        RE::SpecialBadView view;
        if (!bad) return view;
        view._targetRoles = bad->GetTargetRoles();
        view.hannpenPoint = bad->hannpenPoint.Get();
        view.building = bad->building.Get();
        for (const auto& a : bad->ActionConfigs) view.actionAniNames.push_back(a.aniName);
        return view;
    };
    Mark();
}

engine::Node* SpecialEventManager::Mark() {
    // The mark is reused while its node lives and is built again once the reference is empty.
    if (engine::Node* mark = GanTanHao.Get()) return mark;
    auto& engine = Game::Current().Engine();
    engine::Node* parent = EffectManager::GetInstance()->GetNode();
    engine::Node* mark = nullptr;
    if (engine.GetResources().Exists(kMarkPrefab)) {
        mark = engine.InstantiatePrefab(kMarkPrefab, parent);
    } else {
        Log::Warning("路径没有找到对应预制体:{}", kMarkPrefab);
        // Without the prefab a bare node stands in, so the callers below still get a mark to place
        // and tap.
        mark = engine.CreateNode("Gantanhao", parent);
    }
    if (!mark->GetComponentInChildren<Objects::TapObject>(true)) mark->AddComponent<Objects::TapObject>();
    mark->SetActive(false);
    GanTanHao = mark;
    return mark;
}

// The cast relies on type matching the real class, which ResetSEManager ensures when it makes the
// entries. CurBad depends on the same rule.
SpecialGood* SpecialEventManager::CurGood() const {
    return _curSpecial && _curSpecial->type == Constant::SpecialEventType::Good
               ? static_cast<SpecialGood*>(_curSpecial.get())
               : nullptr;
}

SpecialBad* SpecialEventManager::CurBad() const {
    return _curSpecial && _curSpecial->type == Constant::SpecialEventType::Bad
               ? static_cast<SpecialBad*>(_curSpecial.get())
               : nullptr;
}

// --- Catalogue ---

void SpecialEventManager::ResetSEManager() {
    auto& events = EventManager::Get();
    // Before the first event has started there is no news or buff display to hide.
    if (everStarted_) {
        for (LeftUIName name : {LeftUIName::GoodNews, LeftUIName::BadNews, LeftUIName::MoneyBuff,
                                LeftUIName::SpeedBuff, LeftUIName::PropertyBuff}) {
            Log::Info("step:{}", static_cast<int>(name));
            events.OnLeftUIHide.BroadCastEvent(name);
        }
    }
    State = SpecialEventRunState::Idle;
    _curSpecial.reset();
    _curStep = SEStep::Normal;
    _timer = 0;
    _popupHandler = nullptr;
    if (engine::Node* mark = GanTanHao.Get()) mark->SetActive(false);
    const auto& config = Ondo::Data::GameConfigManager::instance();
    _specialGoods.clear();
    for (const auto& row : config.GoodSpecialConfig) {
        // Each building id becomes its own entry, so a row with three ids gives three events that
        // rotate separately.
        for (int bid : row.buildingIds) {
            auto good = std::make_shared<SpecialGood>();
            good->id = row.id;
            good->type = Constant::SpecialEventType::Good;
            good->normal = row.normal;
            good->success = row.success;
            good->fail = row.fail;
            good->buildingId = static_cast<Constant::BuildingID>(bid);
            _specialGoods.push_back(std::move(good));
        }
    }
    Global::Shuffle(_specialGoods);
    _specialBads.clear();
    if (GameManager::HasInstance()) {
        auto* gm = GameManager::GetInstance();
        for (const auto& row : config.BadSpecialConfig) {
            // Bad events are made per building found on the campus, not per id: two buildings of
            // one id give two entries, and none gives no entry. Without a game manager the list
            // stays empty.
            for (Objects::Building* b : gm->GetBuildings(static_cast<Constant::BuildingID>(row.buildingId))) {
                auto bad = std::make_shared<SpecialBad>();
                bad->id = row.id;
                bad->type = Constant::SpecialEventType::Bad;
                bad->normal = row.normal;
                bad->success = row.success;
                bad->fail = row.fail;
                bad->roleID = static_cast<Constant::RoleID>(row.roleID);
                bad->roleCount = row.roleCount;
                bad->building = b;
                bad->ActionConfigs = ActionsOf(row.roleActions);
                _specialBads.push_back(std::move(bad));
            }
        }
    }
    Global::Shuffle(_specialBads);
    _goodBuffTyps.clear();
}

// --- Starting ---

namespace {

// The first entry that can start moves to the end of its list and is answered; null when none can.
template <class T>
std::shared_ptr<T> TakeFirst(std::vector<std::shared_ptr<T>>& list, const std::vector<Constant::SpecialAwardType>& buffs) {
    // With A blocked and B ready, the list A, B, C becomes A, C, B. A keeps its place and is tried
    // first next time, while B waits behind the others.
    for (size_t i = 0; i < list.size(); ++i) {
        auto entry = list[i];
        // An event whose every success award is excluded by running buffs would have nothing to give.
        if (!entry->isCanTrigger() || entry->SuccessCandidates(buffs).empty()) continue;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        list.push_back(entry);
        return entry;
    }
    return nullptr;
}

}  // namespace

void SpecialEventManager::StartGoodSE() {
    if (auto entry = TakeFirst(_specialGoods, _goodBuffTyps)) {
        _curSpecial = entry;
        resetSE();
    } else {
        // When nothing can start, State goes to PrePare and _curSpecial is left as it was.
        State = SpecialEventRunState::PrePare;
    }
}

void SpecialEventManager::StartBadSE() {
    // Asked once for all the buildings: under an open panel none of them starts.
    if (auto entry = SpecialBad::AnyPanelOpen() ? nullptr : TakeFirst(_specialBads, _goodBuffTyps)) {
        _curSpecial = entry;
        resetSE();
    } else {
        State = SpecialEventRunState::PrePare;
    }
}

void SpecialEventManager::resetSE() {
    if (!_curSpecial) return;
    everStarted_ = true;
    // A new number for each run tells an advert answer for an earlier run apart from one for this
    // run.
    ++run_;
    // The awards are drawn before the event runs, so GetDomain has them ready for whichever step
    // is shown.
    _curSpecial->ResetAward(_goodBuffTyps);
    _curStep = SEStep::Normal;
    Log::Info("特殊事件开始: {} {}", _curSpecial->type == Constant::SpecialEventType::Good ? "good" : "bad", _curSpecial->id);
    RunSE();
    EventManager::Get().OnLeftUIShow.BroadCastEvent(NewsOf(_curSpecial->type), 0);
}

void SpecialEventManager::RunSE() {
    State = SpecialEventRunState::Running;
    _timer = 0;
    if (SpecialBad* bad = CurBad()) {
        Objects::Building* b = bad->building.Get();
        engine::Node* spot = b ? b->GetBadSEPoint() : nullptr;
        // A building that is gone or has no event point cannot host the event, so it returns to
        // Idle before any mark is shown or role started.
        if (!spot) {
            Log::Warning("{}:没有找点事件点", b ? static_cast<int>(b->id) : -1);
            State = SpecialEventRunState::Idle;
            return;
        }
        // The point is stored before the roles start, since the view set up in Init hands it to
        // them.
        bad->hannpenPoint = spot;
        if (engine::Node* mark = Mark()) {
            const engine::Vec3 at = spot->Position();
            // Only x and z come from the event point; the height is fixed, whatever the ground
            // level there.
            mark->SetPosition({at.x, kMarkHeight, at.z});
            mark->SetActive(true);
        }
        for (auto* role : bad->GetTargetRoles()) role->StartSE(bad);
    } else if (SpecialGood* good = CurGood()) {
        if (Objects::Building* b = good->GetTargetBuilding()) b->StartGoodSE();
    }
}

void SpecialEventManager::Running() {
    if (State != SpecialEventRunState::Running) return;
    ++_timer;
    // The counter goes up once per call and keeps rising while a card is open. A time-out that
    // falls due then is held back and fires on the first call after the card closes.
    if (_timer >= Constant::Config::SPECIAL_INTERVAL && !CardSystem::CardIsOpen()) {
        _timer = 0;
        NextStep(false);
    }
}

void SpecialEventManager::NextStep(bool isSuccess) {
    // A tap on a mark left over from an answered event changes nothing.
    if (State != SpecialEventRunState::Running || !_curSpecial) return;
    auto& events = EventManager::Get();
    if (_curStep == SEStep::Normal) events.OnLeftUIHide.BroadCastEvent(NewsOf(_curSpecial->type));
    // State leaves Running before the dialog is broadcast, so a second tap or a late time-out
    // stops at the check above and cannot change the result.
    State = SpecialEventRunState::Wait;
    _curStep = isSuccess ? SEStep::Success : SEStep::Fail;
    Log::Info("特殊事件{}: {}", isSuccess ? "成功" : "超时", _curSpecial->id);
    events.OnShowDialog.BroadCastEvent(GetDomain(_curStep));
}

void SpecialEventManager::ShowSEDialog() {
    // Sends the dialog of the current step again without touching State or the step.
    if (!_curSpecial) return;
    EventManager::Get().OnShowDialog.BroadCastEvent(GetDomain(_curStep));
}

DialogInfoDomain SpecialEventManager::GetDomain(SEStep step) const {
    DialogInfoDomain d;
    if (!_curSpecial) return d;
    const Ondo::Data::SpecialDialogConfig* row = nullptr;
    const SpecialAwardDomain* award = nullptr;
    // The step picks the dialog row and the award together. It also sets adType: 0 for the story,
    // which hides the advert button, 1 for a success and 2 for a failure.
    switch (step) {
        case SEStep::Normal:
            row = &_curSpecial->normal, award = &_curSpecial->normalAwardDomain, d.adType = 0;
            break;
        case SEStep::Success:
            row = &_curSpecial->success, award = &_curSpecial->successAwardDomain, d.adType = 1;
            break;
        case SEStep::Fail:
            row = &_curSpecial->fail, award = &_curSpecial->failAwardDomain, d.adType = 2;
            break;
    }
    d.title = row->title;
    d.des = row->des;
    d.okBtnText = row->okBtnText;
    d.adBtnText = row->adBtnText;
    d.imageId = row->imageId;
    d.awardType = award->type;
    d.awardValue = award->value;
    d.awardDes = award->des;
    return d;
}

void SpecialEventManager::Abandon() {
    // The catalogue still holds this entry after _curSpecial is reset, so its chosen roles must be
    // cleared here or they would stay with it. CurBad reads _curSpecial, which is why this comes
    // before the reset.
    if (SpecialBad* bad = CurBad()) bad->_targetRoles.clear();
    if (engine::Node* mark = GanTanHao.Get()) mark->SetActive(false);
    _curSpecial.reset();
    _popupHandler = nullptr;
    State = SpecialEventRunState::Idle;
}

void SpecialEventManager::Record(SEStep step, bool isAd, const SpecialAwardDomain& award) {
    if (!_curSpecial) return;
    // With 32 records kept, the 33rd pushes out the oldest, so the list stays in order of time.
    if (history_.size() >= kHistory) history_.erase(history_.begin());
    history_.push_back({_curSpecial->id, _curSpecial->type, step, isAd, award});
}

void SpecialEventManager::RemoveBuffType(AwardType type) {
    // Removes one entry per call: a type listed twice stays excluded until the second call, and an
    // absent type changes nothing.
    auto it = std::find(_goodBuffTyps.begin(), _goodBuffTyps.end(), type);
    if (it != _goodBuffTyps.end()) _goodBuffTyps.erase(it);
}

void SpecialEventManager::endGoodEvent() {
    // Needs _curSpecial still set; after a reset, or during a bad event, it does nothing.
    if (SpecialGood* good = CurGood())
        for (Objects::Building* b : good->GetTargetBuildings()) b->EndGoodSE();
}

void SpecialEventManager::endBadEvent() {
    // The mark is hidden even when no bad event is current, while the roles are released only if
    // one is.
    if (engine::Node* mark = GanTanHao.Get()) mark->SetActive(false);
    if (SpecialBad* bad = CurBad()) {
        // The roles stay chosen: a property award still reaches them after they were released.
        for (auto* role : bad->GetTargetRoles()) role->EndSE();
    }
}

}  // namespace Managers::Data
