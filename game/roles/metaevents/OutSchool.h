#pragma once
// Walks out to a spawn point; the role leaves the campus on arrival.
#include "roles/metaevents/MetaEvent.h"

namespace RE::MetaEvents {

class OutSchool : public MetaEvent {
public:
    enum class Step : int { OutSchool = 0 };
    explicit OutSchool(Objects::Roles::Role* role);
    void OnExit() override;
    const char* KindName() const override { return "OutSchool"; }
};

}  // namespace RE::MetaEvents
