#pragma once
// A worker walks to the post, waits for students and serves them until the shift ends.
#include <cstdint>

#include "roles/metaevents/MetaEvent.h"

namespace Objects {
class Item;
namespace Roles {
class Worker;
}
}  // namespace Objects

namespace RE::MetaEvents {

class Work : public MetaEvent {
public:
    enum class Step : int { WalkToItem = 0, WalkToAct = 1, Idle = 2, Work = 3, StopUse = 4 };
    Work(Objects::Roles::Role* role, bool islasting);
    void OnEnter() override;
    void NextStep() override;
    const char* KindName() const override { return "Work"; }
    // Idle at a post that serves students, on duty, with nobody new in the customer's place.
    bool IsWaitingForOthers() const override;

private:
    // The role in the customer's place of the post, when it is one the worker has not served yet.
    Objects::Roles::Role* NewCustomer() const;

    float _timer = 0;
    float _idleTime = 0;
    Objects::Item* _targetItem = nullptr;
    Objects::Roles::Worker* _worker = nullptr;
    uint32_t _targetPointUid = 0;
};

}  // namespace RE::MetaEvents
