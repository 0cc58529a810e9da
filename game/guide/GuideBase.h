#pragma once
// A step of a guide: shown by StartUp, fed taps through Input while active, closed by Finish when the
// manager moves on (GuideManager::nextStep). Steps are made once from the guide table and kept for the
// run, so a guide started again reuses them.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "guide/GuideTypes.h"

namespace Guide {

class GuideBase {
public:
    int id = 0;
    GuideType type = GuideType::Defalut;
    // The step is showing and accepts input.
    bool IsActive = false;

    virtual ~GuideBase() = default;

    // A tap (overlay units, y down) while the step is active.
    virtual void Input(engine::Vec2 touchPosition) { (void)touchPosition; }
    virtual engine::Routine StartUp();
    virtual engine::Routine Wait();
    virtual void Finish() { IsActive = false; }
    // One frame of the step's animations while it is the current step.
    virtual void Tick(float dt) { (void)dt; }

    // Where a tap now does what the step asks (the tutorial player taps there); nothing while the
    // step takes no tap.
    virtual std::optional<engine::Vec2> WantedTap() const { return std::nullopt; }
    // The step's kind for logs and state dumps ("Dialog", "StudentFollow", "UITouch", ...).
    virtual std::string KindName() const { return std::string(Constant::Name(type)); }

    explicit operator bool() const { return true; }

protected:
    // Counts the step's runs: a routine of an earlier run sees a different number and stops.
    int _run = 0;
    bool StillRunning(int run) const { return IsActive && run == _run; }
};

}  // namespace Guide
