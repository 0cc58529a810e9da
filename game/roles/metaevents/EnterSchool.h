#pragma once
// Walks in through the school gate.
#include "roles/metaevents/MetaEvent.h"

namespace RE::MetaEvents {

class EnterSchool : public MetaEvent {
public:
    enum class Step : int { EnterSchool = 0 };
    explicit EnterSchool(Objects::Roles::Role* role);
    const char* KindName() const override { return "EnterSchool"; }
};

}  // namespace RE::MetaEvents
