/*
 * Leads a student through one visit to a room, driven by the event table of the room's kind.
 * OnEnter copies the table's rows, picks and counts a room and enters the first step; after a
 * step, MoveNextTarget chooses the next. During a use, RoleActionCondition tests the row's end
 * condition and marks the use complete, after which endUseItem follows the row's success target. A
 * target number is either an item kind to use or a meta event to enter. _useItemEventIdx must name
 * the row in use, since the end condition, the value and the display are read from it.
 */
#include "roles/events/RE_StudentRoutine.h"

#include <algorithm>
#include <memory>

#include "cards/CardSystem.h"
#include "config/GameConfigManager.h"
#include "engine/core/Log.h"
#include "foundation/EventManager.h"
#include "foundation/Global.h"
#include "roles/Role.h"
#include "roles/Student.h"
#include "state/GameDataManager.h"
#include "time/TimeManager.h"
#include "ui/ObjUIParameter.h"
#include "world/Building.h"
#include "world/GameManager.h"
#include "world/Item.h"
#include "world/Room.h"

namespace RE {

using namespace Constant;
using engine::Log;
using Ondo::Data::GameConfigManager;
using Ondo::Data::GameDataManager;
namespace ME = MetaEvents;

namespace {

// Item kinds are numbered above 1000, meta events below.
constexpr int kItemTargetFloor = 1000;

GameManager* World() {
    return GameManager::GetInstance();
}

}  // namespace

// The visit works on this copy because useCount is counted down as items are used, while the
// shared table stays as loaded. The casts are unchecked, so an unknown number falls to the default
// branch wherever the value is switched on.
ItemEventDomain ItemEventDomain::From(const Ondo::Data::ItemEventConfig& row) {
    ItemEventDomain d;
    d.targetItemId = static_cast<ItemID>(row.targetItemId);
    d.useCount = row.useCount;
    d.itemGetType = static_cast<RoleEventItemGetType>(row.itemGetType);
    d.successTarget = row.successTarget;
    d.failedTarget = row.failedTarget;
    d.itemConditionType = static_cast<RoleEventItemConditionType>(row.conditionType);
    d.headUIType = static_cast<RoleEventItemHeadUIType>(row.headUIType);
    d.addValueType = static_cast<RoleEventItemAddValueType>(row.addValueType);
    return d;
}

RE_StudentRoutine::RE_StudentRoutine(Role* role) : RoleEvent(role) {
    // Room for the longest visit of any room kind, so that no visit grows them later.
    size_t rows = 0, starts = 0;
    for (const auto& [id, row] : GameConfigManager::instance().EventConfig) {
        rows = std::max(rows, row.events.size());
        starts = std::max(starts, row.startTargetItemIds.size());
    }
    _useItemDomains.reserve(rows);
    _candidateScratch.reserve(starts);
    AddMetaEvent(Idle, std::make_unique<ME::IdleWalk>(role));
    AddMetaEvent(EnterSchool, std::make_unique<ME::EnterSchool>(role));
    AddMetaEvent(EnterRoom, std::make_unique<ME::EnterRoom>(role));
    AddMetaEvent(QueueInRoom, std::make_unique<ME::QueueInRoom>(role));
    AddMetaEvent(UseItem, std::make_unique<ME::UseItem>(role, true));
    AddMetaEvent(OutRoom, std::make_unique<ME::OutRoom>(role));
    AddMetaEvent(OutSchool, std::make_unique<ME::OutSchool>(role));
}

// A missing table or room ends the visit through OnExit before a room is counted, so nothing is
// left to release. The first step depends on whether the student is outside the school, in the
// school or already in a room.
void RE_StudentRoutine::OnEnter() {
    // Restarted without having ended: the previous room no longer counts this student.
    ReleaseRoom();
    RoleEvent::OnEnter();
    _useItemEventIdx = 0;
    _targetRoom = nullptr;
    _eventConfig = nullptr;
    _useItemDomains.clear();

    auto& cfg = GameConfigManager::instance();
    const auto* row = cfg.EventConfig.Get(role->TargetRoomId);
    if (!row) {
        Log::Error("没有找到关于此房间的事件表:{}", NameOrNumber(role->TargetRoomId));
        OnExit();
        return;
    }
    _eventConfig = row;
    for (const auto& e : row->events) _useItemDomains.push_back(ItemEventDomain::From(e));

    GameManager* gm = World();
    if (gm) {
        switch (static_cast<RoleEventRoomGetType>(row->roomGetType)) {
            case RoleEventRoomGetType::Register:
                _targetRoom = gm->GetRoom(role->RegisterPointUid);
                break;
            case RoleEventRoomGetType::InSushe:
                _targetRoom = gm->GetMinRoleRoomInBuilding(role->TargetRoomId, role->RegisterPointUid);
                break;
            default:
                _targetRoom = gm->GetMinRoleRoom(role->TargetRoomId, &Objects::Roles::Student::IsUsableRoom);
                break;
        }
    }
    // Without a room there is nowhere to go: the visit ends and the student chooses again.
    if (!_targetRoom) {
        Log::Error("没有找到目标房间:{}", NameOrNumber(role->TargetRoomId));
        OnExit();
        return;
    }
    // Holds the room for now; choosing an item replaces it with the uid of the item's point.
    role->TargetUid = _targetRoom->Uid;

    if (auto* idle = dynamic_cast<ME::IdleWalk*>(GetMetaEvent(Idle))) {
        engine::Node* focus =
            _targetRoom->FocusTransform ? _targetRoom->FocusTransform : _targetRoom->GetNode();
        idle->SetRandomPosition(focus->Position(), kIdleWalkRadius);
    }

    // RoleNum and _countedInRoom change together: the flag is what entitles ReleaseRoom to take
    // this student off again.
    _targetRoom->RoleNum += 1;
    _targetRoom->ShowItemsEffect();
    _countedInRoom = true;

    if (!role->IsInSchool) {
        EnterEvent(EnterSchool);
    } else if (!role->IsInRoom) {
        EnterEvent(EnterRoom);
    } else {
        // The pending action may end the routine, and entering a step after that would set a
        // finished visit moving again.
        StartAction();
        if (isCompleted) return;
        if (_eventConfig->isHaveIdle)
            EnterEvent(Idle);
        else
            randomMultipleItemTarget();
    }
}

// The action is taken out of startAction before the call, so it runs once and may itself set a new
// one.
void RE_StudentRoutine::StartAction() {
    if (auto action = std::exchange(startAction, nullptr)) action();
}

// A wish left over from this visit is cleared, or a later use could be followed by a jump to that
// old point.
void RE_StudentRoutine::OnExit() {
    ReleaseRoom();
    if (role) role->WishTargetUid = 0;
    RoleEvent::OnExit();
}

// Undoes the count made in OnEnter. OnEnter and OnExit both call it, so _countedInRoom makes a
// second call do nothing. The counts are kept from going below 0, and the last student out hides
// the item effects.
void RE_StudentRoutine::ReleaseRoom() {
    if (_targetRoom && _countedInRoom) {
        _countedInRoom = false;
        _targetRoom->RoleNum -= 1;
        if (_targetRoom->WillEnterRoleNum > 0) _targetRoom->WillEnterRoleNum -= 1;
        if (_targetRoom->RoleNum <= 0) {
            _targetRoom->RoleNum = 0;
            _targetRoom->HideItemsEffect();
        }
    }
}

// --- Item choice ---

int RE_StudentRoutine::RowOf(ItemID itemId) const {
    for (size_t i = 0; i < _useItemDomains.size(); ++i)
        if (_useItemDomains[i].targetItemId == itemId) return static_cast<int>(i);
    return -1;
}

const ItemEventDomain* RE_StudentRoutine::CurrentRow() const {
    if (_useItemEventIdx < 0 || _useItemEventIdx >= static_cast<int>(_useItemDomains.size())) return nullptr;
    return &_useItemDomains[_useItemEventIdx];
}

// Returns 0 when there is no point to go to, which callers take as the item being unavailable.
// Register ignores the item kind and answers the student's own point, so it gives 0 for a student
// without one.
uint32_t RE_StudentRoutine::getItemPointUid(int idx) const {
    if (idx < 0 || idx >= static_cast<int>(_useItemDomains.size())) return 0;
    GameManager* gm = World();
    if (!gm) return 0;
    const ItemEventDomain& row = _useItemDomains[idx];
    switch (row.itemGetType) {
        case RoleEventItemGetType::NoStudent:
            return _targetRoom ? gm->GetNoStudentTargetItemPointInRoom(_targetRoom->Uid, row.targetItemId)
                               : 0;
        case RoleEventItemGetType::MinQueue:
            return gm->GetMinQueueItemPoint(*role, row.targetItemId);
        case RoleEventItemGetType::Register:
            return role->RegisterPointUid;
        default:
            return 0;
    }
}

uint32_t RE_StudentRoutine::getItemPointUidByItem(ItemID itemId) const {
    return getItemPointUid(RowOf(itemId));
}

// Picks at random among the start items that have uses left and a point to go to. If none
// qualifies, the first start item's failure target decides what follows.
void RE_StudentRoutine::randomMultipleItemTarget() {
    if (!_eventConfig) return;
    const auto& ids = _eventConfig->startTargetItemIds;
    // Kept by the routine: a choice is made at every step of a visit.
    std::vector<ItemID>& candidates = _candidateScratch;
    candidates.clear();
    for (size_t i = 0; i < ids.size(); ++i) {
        const auto id = static_cast<ItemID>(ids[i]);
        if (i >= _useItemDomains.size()) break;
        const int count = _useItemDomains[i].useCount;
        // -1 means no limit; a positive count falls by one per use, so a row starting at 2 is left
        // out after two uses.
        if ((count == -1 || count > 0) && getItemPointUidByItem(id) != 0) candidates.push_back(id);
    }
    if (!candidates.empty()) {
        const int k = Game::Current().Engine().GetRandom().Range(0, static_cast<int>(candidates.size()));
        MoveToItemTarget(candidates[k]);
        return;
    }
    if (ids.empty()) return;
    const int row = RowOf(static_cast<ItemID>(ids[0]));
    if (row < 0) return;
    const int failed = _useItemDomains[row].failedTarget;
    // A failure target of 3 enters meta event 3, one of 1005 tries item 1005. Before a meta event
    // the row index is set, because the queue step reads from it what it is waiting for.
    if (failed <= kItemTargetFloor) {
        _useItemEventIdx = row;
        _isCanBreak = true;
        EnterEvent(failed);
    } else {
        MoveToItemTarget(static_cast<ItemID>(failed));
    }
}

void RE_StudentRoutine::MoveToItemTarget(ItemID itemID) {
    const int row = RowOf(itemID);
    if (row >= 0) MoveToItemTargetByIdx(row);
}

// Follows failure targets until a row has a point or names a meta event. useCount is counted down
// here but does not bar a use; only the random choice looks at it.
void RE_StudentRoutine::MoveToItemTargetByIdx(int idx) {
    // Rows whose failure targets name each other would chase forever when none has a point.
    for (size_t hops = 0; idx >= 0 && idx < static_cast<int>(_useItemDomains.size()); ++hops) {
        ItemEventDomain& row = _useItemDomains[idx];
        if (const uint32_t point = getItemPointUid(idx); point != 0) {
            if (row.useCount > 0) row.useCount -= 1;
            _useItemEventIdx = idx;
            role->TargetUid = point;
            EnterEvent(UseItem);
            return;
        }
        if (row.failedTarget < kItemTargetFloor) {
            _useItemEventIdx = idx;
            _isCanBreak = true;
            EnterEvent(row.failedTarget);
            return;
        }
        // With 3 rows, hops 0 to 2 can visit each row once, so a miss at hops 3 must be a repeat
        // and the student is sent out.
        if (hops >= _useItemDomains.size()) {
            Log::Error("物品事件的失败目标循环:{}", NameOrNumber(row.targetItemId));
            _isCanBreak = true;
            EnterEvent(OutRoom, true);
            return;
        }
        idx = RowOf(static_cast<ItemID>(row.failedTarget));
    }
}

// Goes to a point already chosen, without looking one up again. If its item has no row, the index
// stays on the current row, whose end condition then governs the new use.
void RE_StudentRoutine::MoveToItemTargetByPoint(uint32_t pointUid) {
    GameManager* gm = World();
    const Objects::Item* item = gm ? gm->GetItem(pointUid) : nullptr;
    if (item) {
        if (const int row = RowOf(item->id); row >= 0) {
            if (_useItemDomains[row].useCount > 0) _useItemDomains[row].useCount -= 1;
            _useItemEventIdx = row;
        }
    }
    role->TargetUid = pointUid;
    EnterEvent(UseItem);
}

void RE_StudentRoutine::FollowTarget(int target, bool isForce) {
    if (target > kItemTargetFloor) {
        MoveToItemTarget(static_cast<ItemID>(target));
        return;
    }
    _isCanBreak = true;
    EnterEvent(target, isForce);
}

void RE_StudentRoutine::endUseItem(int idx) {
    if (idx < 0 || idx >= static_cast<int>(_useItemDomains.size())) return;
    // A copy, because the calls below may count down or replace the stored rows while the targets
    // are still needed.
    const ItemEventDomain row = _useItemDomains[idx];
    GameManager* gm = World();
    // The row says which item was used: by now the use has handed the point back and TargetUid is the room.
    if (gm && _targetRoom && _targetRoom->id == RoomID::RegisterRoom && row.targetItemId == ItemID::DengJiChu) {
        // Registration is tried only while an idle point is left; a refusal by Register and a lack
        // of points both lead to the failure target by force.
        if (gm->GetIdleItemPointAmount(ItemID::Chuang, RoleID::XueSheng) > 0) {
            if (auto* student = dynamic_cast<Objects::Roles::Student*>(role)) {
                if (student->Register())
                    FollowTarget(row.successTarget, false);
                else
                    FollowTarget(row.failedTarget, true);
            }
        } else {
            FollowTarget(row.failedTarget, true);
        }
        _isCanBreak = true;
        return;
    }
    // The wish outranks the success target, since it is the exact point CheckTarget found. It is
    // cleared before the move, or the next use would be followed by the same point again.
    if (role->WishTargetUid != 0) {
        const uint32_t wish = std::exchange(role->WishTargetUid, 0u);
        MoveToItemTargetByPoint(wish);
    } else if (row.successTarget > kItemTargetFloor) {
        MoveToItemTarget(static_cast<ItemID>(row.successTarget));
    } else {
        _isCanBreak = true;
        EnterEvent(row.successTarget);
    }
}

// --- What follows each meta event ---

void RE_StudentRoutine::MoveNextTarget() {
    ME::MetaEvent* me = CurrentMetaEvent();
    switch (CurMEName) {
        case Idle: {
            // During the ShuiJiao schedule the first row that ends by SleepTime goes ahead of the
            // random choice.
            if (TimeManager::GetInstance()->IsBusinessSchedule(TimeManager::ScheduleType::ShuiJiao)) {
                for (size_t i = 0; i < _useItemDomains.size(); ++i) {
                    if (_useItemDomains[i].itemConditionType == RoleEventItemConditionType::SleepTime) {
                        MoveToItemTargetByIdx(static_cast<int>(i));
                        return;
                    }
                }
            }
            randomMultipleItemTarget();
            break;
        }
        case EnterSchool:
            EnterEvent(EnterRoom);
            break;
        case EnterRoom:
            if (_eventConfig && _eventConfig->isHaveIdle)
                EnterEvent(Idle);
            else
                randomMultipleItemTarget();
            StartAction();
            break;
        case QueueInRoom:
            if (me && me->IsFailed) {
                EnterEvent(OutRoom, true);
            } else if (getItemPointUid(_useItemEventIdx) != 0) {
                // The student leaves the queue before MoveToItemTarget looks the point up a second
                // time. While there is no point, entering QueueInRoom again keeps it waiting.
                if (_targetRoom) _targetRoom->RemoveQueue(role);
                if (const ItemEventDomain* row = CurrentRow()) MoveToItemTarget(row->targetItemId);
            } else {
                EnterEvent(QueueInRoom);
            }
            break;
        case UseItem:
            endUseItem(_useItemEventIdx);
            break;
        case OutRoom:
            if (role->RegisterPointUid == 0)
                EnterEvent(OutSchool);
            else
                OnExit();
            break;
        case OutSchool:
        default:
            OnExit();
            break;
    }
}

// --- End conditions of a use ---

void RE_StudentRoutine::CompleteUse() {
    // Only marks the step: TargetUid still names the point in use, so the value can be credited
    // right after this call.
    if (ME::MetaEvent* me = GetMetaEvent(UseItem)) me->SetStepCompleted();
}

// Called at a check that finds the awaited target or staff missing. In an open room waitTimer
// grows by CHECK_INTERVAL and the student leaves when it passes limit; in a closed room it leaves
// at once.
void RE_StudentRoutine::WaitingTail(float limit) {
    int idx = -1;
    if (_targetRoom && TimeManager::GetInstance()->IsBusiness(_targetRoom->id, idx)) {
        waitTimer += CHECK_INTERVAL;
        if (waitTimer > limit) {
            waitTimer = 0;
            EnterEvent(OutRoom, true);
        }
        return;
    }
    _isCanBreak = true;
    EnterEvent(OutRoom, true);
}

// Self, WaitWoker and Study set _isShowObjUI at their first check, so the head display is started
// once, and clear it on completion for the next use. InQuietUse, SleepTime aside, and
// WaitsForCheck require the flag before they let long stretches be skipped.
void RE_StudentRoutine::RoleActionCondition() {
    const ItemEventDomain* row = CurrentRow();
    ME::MetaEvent* use = GetMetaEvent(UseItem);
    // One completion per use: the step moves on at the meta event's next update.
    if (!row || CurMEName != UseItem || !use || use->IsStepCompleted()) return;
    auto* student = dynamic_cast<Objects::Roles::Student*>(role);
    GameManager* gm = World();
    auto& cfg = GameConfigManager::instance();

    switch (row->itemConditionType) {
        case RoleEventItemConditionType::Self: {
            _isCanBreak = false;
            checkTimer += CHECK_INTERVAL;
            const float t = cfg.GetItemCheckTime(role->TargetUid);
            if (!_isShowObjUI) {
                showHeadUI(t);
                _isShowObjUI = true;
            }
            // The limit must be passed, not just reached; QuietFrames gives FramesToTimer false
            // for this case, and the two have to change together.
            if (checkTimer > t) {
                checkTimer = 0;
                CompleteUse();
                addVaule();
                _isShowObjUI = false;
            }
            break;
        }
        case RoleEventItemConditionType::SleepTime: {
            // No timer runs here. For a schedule line from 22 to 6, SleepEnds is false at 23 and
            // at 3 and true at 7, because the hour must be at or past the end and before the
            // start.
            if (SleepEnds()) {
                CompleteUse();
                addVaule();
            }
            break;
        }
        case RoleEventItemConditionType::CheckTarget: {
            // The success target is read as an item kind. The point found goes into WishTargetUid
            // so that endUseItem takes this very point instead of searching again.
            if (const uint32_t point = getItemPointUidByItem(static_cast<ItemID>(row->successTarget));
                point != 0) {
                role->WishTargetUid = point;
                CompleteUse();
            } else {
                WaitingTail(kWaitTargetSeconds);
            }
            break;
        }
        case RoleEventItemConditionType::WaitWoker: {
            _isCanBreak = false;
            auto* staff =
                gm ? dynamic_cast<Objects::Roles::Role*>(gm->GetOtherRole(role->RoleId, role->TargetUid))
                   : nullptr;
            if (!staff) {
                WaitingTail(kWaitWorkerSeconds);
                break;
            }
            if (!_isShowObjUI) {
                showHeadUI(0);
                _isShowObjUI = true;
            }
            // IsChecked alone is not enough: the check may have been another student's, so
            // CheckRole must be this one. The student keeps no clock of its own here.
            if (staff->CheckRole.Get() == role && staff->IsChecked) {
                CompleteUse();
                addVaule();
                _isShowObjUI = false;
            }
            break;
        }
        case RoleEventItemConditionType::Study: {
            _isCanBreak = false;
            checkTimer += CHECK_INTERVAL;
            const float t = cfg.GetItemCheckTime(role->TargetUid);
            const uint32_t desk = Global::GetItemUid(role->TargetUid);
            uint32_t podium = 0;
            // Asked again at each check: the display follows the state at the first check, but the
            // credit follows the state at the last. A teacher who arrives midway and stays thus
            // still counts.
            const bool taught = gm && _targetRoom && gm->isHaveTeachInJiangTai(_targetRoom->Uid, podium);
            const uint32_t deskAndPodium[] = {desk, Global::GetItemUid(podium)};
            if (!_isShowObjUI) {
                _isShowObjUI = true;
                if (student) {
                    if (taught)
                        student->ShowMyPropertyUIByItems(deskAndPodium, 0);
                    else
                        student->ShowMyPropertyUI(t, false);
                }
            }
            // Unlike Self, reaching the limit is enough: with t at 10, a checkTimer of exactly 10
            // ends the use. QuietFrames passes true to match.
            if (checkTimer >= t) {
                checkTimer = 0;
                CompleteUse();
                // Study credits its value directly and does not call addVaule, so the row's
                // addValueType has no effect on it.
                if (student) {
                    if (taught)
                        student->PropertyAddByItems(deskAndPodium);
                    else
                        student->PropertyAddByItem(desk);
                }
                _isShowObjUI = false;
            }
            break;
        }
        default:
            // The tables are authored without other conditions; leave rather than stand forever.
            Log::Error("物品事件的结束条件无效:{}", static_cast<int>(row->itemConditionType));
            _isCanBreak = true;
            EnterEvent(OutRoom, true);
            break;
    }
}

// --- Value of a use ---

float RE_StudentRoutine::GetMoneyAddition(uint32_t uid) {
    if (!Global::IsRoom(uid)) return 1.f;
    GameManager* gm = World();
    const Objects::Room* room = gm ? gm->GetRoom(uid) : nullptr;
    if (!room) return 1.f;
    const RoomType type = GameConfigManager::instance().GetRoomType(room->id);
    // The factors multiply: card incomes of 1.2 and 1.5 with a building buff of 2 give 3.6.
    float m = CardSystem::GetInCome(CardSystem::CardInComeType::Building, static_cast<int>(type)) *
              CardSystem::GetInCome(CardSystem::CardInComeType::Map, static_cast<int>(Global::curMapID()));
    if (const Objects::Building* b = room->GetParent();
        b && b->IsBuffed && b->BuffType == SpecialAwardType::MoneyBuff)
        m *= b->BuffValue;
    return m;
}

// Outside the register room this adds the room's earnings to the money. The particle comes first,
// so it is requested even when no room data is found and nothing is paid.
void RE_StudentRoutine::PayMoney() {
    if (!_targetRoom) return;
    RoleHooks::Particle("ObjectMoney", role->Position() + Config::ROLE_OFFSET());
    engine::Node* node = role->GetNode();
    if (_targetRoom->id == RoomID::RegisterRoom) {
        // The fee itself is paid on registration; this is only its display.
        EventManager::Get().OnShowObjUI.BroadCastEvent(
            node, ObjUIParameter::Make<MoneyNumParameter>(Config::STUDENT_RUXUE_MONEY));
        return;
    }
    auto& data = GameDataManager::instance();
    const Ondo::Data::RoomData* roomData = data.GetRoomData(_targetRoom->Uid);
    if (!roomData) return;
    const float amount = data.GetRoomEarn(*roomData) * GetMoneyAddition(_targetRoom->Uid);
    data.AddMoney(amount);
    EventManager::Get().OnShowObjUI.BroadCastEvent(node, ObjUIParameter::Make<MoneyNumParameter>(amount));
}

// Must run before the use hands its point back, because the one-item cases read TargetUid. A role
// that is not a Student gains and pays nothing.
void RE_StudentRoutine::addVaule() {
    const ItemEventDomain* row = CurrentRow();
    auto* student = dynamic_cast<Objects::Roles::Student*>(role);
    if (!row || !student) return;
    const uint32_t roomUid = _targetRoom ? _targetRoom->Uid : 0;
    switch (row->addValueType) {
        case RoleEventItemAddValueType::PropertyOneItem:
            student->PropertyAddByItem(role->TargetUid);
            break;
        case RoleEventItemAddValueType::PropertyRoom:
            student->PropertyAddByRoom(roomUid);
            break;
        case RoleEventItemAddValueType::Money:
            PayMoney();
            break;
        case RoleEventItemAddValueType::MoneyAndPropertyOneItem:
            student->PropertyAddByItem(role->TargetUid);
            PayMoney();
            break;
        case RoleEventItemAddValueType::MoneyAndPropertyRoom:
            student->PropertyAddByRoom(roomUid);
            PayMoney();
            break;
        default:
            break;
    }
}

// t is the item's check time, or 0 when the staff decide how long it takes. A head type other than
// these two shows nothing, though the caller still counts the display as shown.
void RE_StudentRoutine::showHeadUI(float t) {
    const ItemEventDomain* row = CurrentRow();
    auto* student = dynamic_cast<Objects::Roles::Student*>(role);
    if (!row || !student) return;
    if (row->headUIType == RoleEventItemHeadUIType::Property) {
        const bool isRoom = row->addValueType == RoleEventItemAddValueType::PropertyRoom ||
                            row->addValueType == RoleEventItemAddValueType::MoneyAndPropertyRoom;
        student->ShowMyPropertyUI(t, isRoom);
    } else if (row->headUIType == RoleEventItemHeadUIType::Progress) {
        student->ShowMyCircleUI(t);
    }
}

}  // namespace RE
