#pragma once
// A student's visit to one room: takes the least-loaded room of the kind named by the role's
// TargetRoomId, walks in, chooses items by the room's event table, queues for and uses them until
// each use's end condition holds, pays out money and property gains, and leaves.
#include <cstdint>
#include <vector>

#include "config/ConfigRows.h"
#include "foundation/Constant.h"
#include "roles/events/RoleEvent.h"

namespace Objects {
class Room;
}

namespace RE {

namespace MetaEvents {
class IdleWalk;
}

// One row of the room's item table, copied for one visit (use counts start afresh each visit).
struct ItemEventDomain {
    Constant::ItemID targetItemId = Constant::ItemID::None;
    int useCount = -1;
    Constant::RoleEventItemGetType itemGetType = Constant::RoleEventItemGetType::Default;
    int successTarget = 0;
    int failedTarget = 0;
    Constant::RoleEventItemConditionType itemConditionType = Constant::RoleEventItemConditionType::Default;
    Constant::RoleEventItemHeadUIType headUIType = Constant::RoleEventItemHeadUIType::Nothing;
    Constant::RoleEventItemAddValueType addValueType = Constant::RoleEventItemAddValueType::Nothing;

    static ItemEventDomain From(const Ondo::Data::ItemEventConfig& row);
};

class RE_StudentRoutine : public RoleEvent {
public:
    enum MetaEventName : int {
        Idle = 0,
        EnterSchool = 1,
        EnterRoom = 2,
        QueueInRoom = 3,
        UseItem = 4,
        OutRoom = 5,
        OutSchool = 6
    };

    // Waits of the waiting tail: no staff member at the item / no point for the check target.
    static constexpr float kWaitWorkerSeconds = 5.f;
    static constexpr float kWaitTargetSeconds = 10.f;
    static constexpr float kIdleWalkRadius = 5.f;

    explicit RE_StudentRoutine(Role* role);

    void OnEnter() override;
    int GetEndName() override { return OutRoom; }
    void RoleActionCondition() override;
    void OnExit() override;
    void MoveNextTarget() override;

    Objects::Room* TargetRoom() const { return _targetRoom; }

    // --- The quiet stretch of a use ---
    // The student acts at an item whose end condition is a clock (a timed use, a lesson, a night in
    // bed) and nothing else is under way in the routine.
    bool InQuietUse() const;
    // The student acts at an item whose end is a staff member's check, and nothing else is under way.
    bool InServedUse() const;
    // In a served use with the head display up and the staff member there, not yet checked: the
    // worker's check (or its leaving) wakes the student.
    bool WaitsForCheck() const;
    // The idle walk of a visit, while it runs undisturbed (it may be standing between walks).
    const MetaEvents::IdleWalk* Standing() const;
    uint64_t QuietFrames(float dt) const override;
    void CatchUpQuiet(uint64_t frames, float dt) override;
    // The hour lies in the part of the night when students get up.
    bool SleepEnds() const;
    const std::vector<ItemEventDomain>& UseItemDomains() const { return _useItemDomains; }
    int UseItemEventIdx() const { return _useItemEventIdx; }

    // --- Item choice ---
    uint32_t getItemPointUid(int idx) const;
    uint32_t getItemPointUidByItem(Constant::ItemID itemId) const;
    void randomMultipleItemTarget();
    void MoveToItemTarget(Constant::ItemID itemID);
    void MoveToItemTargetByIdx(int idx);
    void MoveToItemTargetByPoint(uint32_t pointUid);
    void endUseItem(int idx);

    // --- Value of a use ---
    void addVaule();
    void showHeadUI(float t);
    // Money factor of a room: cards for its room type and the campus, times a money buff.
    static float GetMoneyAddition(uint32_t uid);

private:
    // The first row whose item kind is itemId; -1 when none.
    int RowOf(Constant::ItemID itemId) const;
    const ItemEventDomain* CurrentRow() const;
    // Completes the acting step of the UseItem meta event.
    void CompleteUse();
    // No staff member or check target: wait while the room is open, leave when it is closed.
    void WaitingTail(float limit);
    void PayMoney();
    void StartAction();
    // Takes this visit off its room's counts (once).
    void ReleaseRoom();
    // An item kind (above 1000) is used next, otherwise that meta event follows.
    void FollowTarget(int target, bool isForce);

    Objects::Room* _targetRoom = nullptr;
    const Ondo::Data::EventConfig* _eventConfig = nullptr;
    std::vector<ItemEventDomain> _useItemDomains;
    std::vector<Constant::ItemID> _candidateScratch;
    int _useItemEventIdx = 0;
    // This visit counts in _targetRoom's RoleNum.
    bool _countedInRoom = false;
};

}  // namespace RE
