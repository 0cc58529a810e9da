#include <gtest/gtest.h>

#include <cstdint>

#include "engine/anim/Animator.h"

namespace {

using engine::anim::AddRepeatedly;

float OneByOne(float t, float step, uint64_t times) {
    for (uint64_t i = 0; i < times; ++i) t += step;
    return t;
}

// An animator woken after a long sleep catches up at once; its time must be what frame after frame
// would have given, to the last bit, or the roles waiting for a state's end act a frame apart.
TEST(Animator, CatchingUpAddsWhatEachFrameWouldHave) {
    const float frame = 1.f / 60;
    struct Case {
        float t, step;
        uint64_t times;
    } cases[] = {
        {0, frame, 0},
        {0, frame, 1},
        {0, frame, 3},
        {0, frame, 1800},               // an hour of game asleep
        {0.75f, frame * 1.3f, 54'000},  // a day, crossing many binades
        {1234.5f, frame * 0.01f, 100'000},
        {3.f, frame * 2.7f, 777},
        {0, 1e-30f, 5000},                // from below the smallest normal float
        {8388608.f, 0.5f, 1000},          // halfway between units: ties to even, stuck
        {8388608.f, 1.5f, 1001},          // halfway too, from an even unit: up to the next even one
        {8388609.f, 1.5f, 1001},          // from an odd unit: rounds down and up by turns
        {16777216.f, 0.75f, 100},         // too small a step to move at all
        {100.f, 300.f, 50},               // steps larger than the value
        {5.f, -frame, 4000},              // running backwards, through zero
        {2.f, 0.f, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t << " + " << c.step << " x " << c.times);
        EXPECT_EQ(AddRepeatedly(c.t, c.step, c.times), OneByOne(c.t, c.step, c.times));
    }
}

}  // namespace
