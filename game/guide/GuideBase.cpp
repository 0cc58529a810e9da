/*
 * Activates a step and returns at once, never calling nextStep.
 */
#include "guide/GuideBase.h"

namespace Guide {

engine::Routine GuideBase::StartUp() {
    ++_run;
    IsActive = true;
    co_await Wait();
}

engine::Routine GuideBase::Wait() {
    co_return;
}

}  // namespace Guide
