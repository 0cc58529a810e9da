#pragma once
// Frame time: scaled and unscaled delta, totals and the frame counter.
#include <cstdint>

namespace engine {

class Time {
public:
    float deltaTime = 0;          // scaled seconds of the current frame
    float unscaledDeltaTime = 0;  // real seconds of the current frame
    float timeScale = 1;
    double time = 0;              // scaled seconds since start
    double unscaledTime = 0;      // real seconds since start
    uint64_t frameCount = 0;
    // Headless runs step with a fixed dt instead of the wall clock; 0 means "use what the caller passes".
    float fixedDeltaTime = 0;

    void Advance(float realDt) {
        unscaledDeltaTime = realDt;
        deltaTime = realDt * timeScale;
        time += deltaTime;
        unscaledTime += realDt;
        ++frameCount;
    }
};

}  // namespace engine
