#pragma once
// Wanders about a centre, standing a while between walks.
#include "roles/metaevents/MetaEvent.h"

namespace RE::MetaEvents {

class IdleWalk : public MetaEvent {
public:
    enum class Step : int { IdleWalk = 0, Stand = 1 };
    explicit IdleWalk(Objects::Roles::Role* role);
    void SetRandomPosition(engine::Vec3 center, float radius) {
        _center = center;
        _radius = radius;
    }
    void OnEnter() override;
    void OnUpdate() override;
    const char* KindName() const override { return "IdleWalk"; }
    // Its walks end on a clock as well as on arrival.
    bool WaitsForArrival() const override { return false; }
    bool IsStanding() const { return _isWaiting; }
    // Standing between walks: frames of `dt` before the one in which the stand ends (0 when not
    // standing), counted at most up to `most`.
    uint64_t StandingFrames(float dt, uint64_t most) const;
    // The stand's clock runs on over frames that were skipped.
    void CatchUpStanding(uint64_t frames, float dt);

private:
    float _standTime = 2;
    float _standTimer = 0;
    bool _isWaiting = false;
    engine::Vec3 _prePosition;
    float _stopTimer = 0;
    engine::Vec3 _center;
    float _radius = 0;
};

}  // namespace RE::MetaEvents
