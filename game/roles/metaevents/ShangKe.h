#pragma once
// A teacher walks to the podium and teaches until the class is over.
#include "roles/metaevents/MetaEvent.h"

namespace Objects {
class Item;
}

namespace RE::MetaEvents {

class ShangKe : public MetaEvent {
public:
    enum class Step : int { WalkToItem = 0, WalkToAct = 1, ShangKe = 2, StopUse = 3 };
    explicit ShangKe(Objects::Roles::Role* role);
    void OnEnter() override;
    const char* KindName() const override { return "ShangKe"; }

private:
    float _timer = 0;
    Objects::Item* _targetItem = nullptr;
};

}  // namespace RE::MetaEvents
