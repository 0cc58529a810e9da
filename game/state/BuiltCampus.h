#pragma once
// A campus with everything built, for benchmarks, screenshots and trials: every building, room and
// item of the current campus built (items at level 1 at least, or at their top level when asked),
// every staff post filled, and money to spend. Works on the save before the campus scene loads.
namespace Ondo::Data {

void BuildWholeCampus(bool topLevels = false);

}  // namespace Ondo::Data
