#pragma once
// Stands still until the routine moves on.
#include "roles/metaevents/MetaEvent.h"

namespace RE::MetaEvents {

class DoNothing : public MetaEvent {
public:
    enum class Step : int { DoNothing = 0 };
    DoNothing(Objects::Roles::Role* role, bool islasting);
    void OnEnter() override;
    const char* KindName() const override { return "DoNothing"; }
};

}  // namespace RE::MetaEvents
