#pragma once
// Queues at an item, walks to a free point, uses it and stops.
#include <cstdint>
#include <functional>

#include "roles/metaevents/MetaEvent.h"

namespace Objects {
class Item;
}

namespace RE::MetaEvents {

class UseItem : public MetaEvent {
public:
    enum class Step : int { Queue = 0, WalkToItem = 1, UseItem = 2, StopUse = 3 };
    UseItem(Objects::Roles::Role* role, bool islasting);
    // Invoked when the role leaves a point it had taken.
    std::function<void()> _resetWorkAction;
    void OnEnter() override;
    void OnExit() override;
    const char* KindName() const override { return "UseItem"; }
    bool IsWaitingForOthers() const override;
    void OnRoleLeaving() override;
    uint32_t TargetPointUid() const { return _targetPointUid; }

private:
    Objects::Item* _targetItem = nullptr;
    uint32_t _targetPointUid = 0;
    bool _isCanExit = true;
    bool _isUsingItem = false;
};

}  // namespace RE::MetaEvents
