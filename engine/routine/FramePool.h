#pragma once
// Storage for routine frames. Routines start and end all the time (a display's tween, a role's walk),
// so their frames are kept on free lists by size instead of going back to the heap: a steady frame
// then starts routines without allocating. Blocks are never returned; the lists hold the most frames
// that were ever alive at once. Other small records made and dropped all day long (the parameters of a
// head-up display) use the same lists.
#include <cstddef>

namespace engine::routine {

void* AllocateFrame(std::size_t size);
void FreeFrame(void* frame, std::size_t size) noexcept;

// Frames of each size class waiting for reuse (for tests).
std::size_t PooledFrames();

}  // namespace engine::routine
