#include "engine/routine/FramePool.h"

#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A pooled frame used after its end is still caught; its link stays readable, so that the leak
// checker follows the list.
#define FRAME_POISON(p, n) ASAN_POISON_MEMORY_REGION(reinterpret_cast<char*>(p) + sizeof(FreeBlock), (n) - sizeof(FreeBlock))
#define FRAME_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(reinterpret_cast<char*>(p) + sizeof(FreeBlock), (n) - sizeof(FreeBlock))
#else
#define FRAME_POISON(p, n) ((void)(p), (void)(n))
#define FRAME_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine::routine {

namespace {

// Size classes of 64 bytes up to 4 KiB; a larger frame goes to the heap each time.
constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 64;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex lock;  // games may run on several threads (tests), each with its own routines
    FreeBlock* heads[kClasses]{};
    std::size_t pooled = 0;
};

Pool& ThePool() {
    static Pool* pool = new Pool;  // never destroyed: frames may end during static destruction
    return *pool;
}

std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }

}  // namespace

void* AllocateFrame(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    Pool& p = ThePool();
    {
        std::lock_guard guard(p.lock);
        if (FreeBlock* b = p.heads[c]) {
            FRAME_UNPOISON(b, c * kGrain);
            p.heads[c] = b->next;
            --p.pooled;
            return b;
        }
    }
    return ::operator new(c * kGrain);
}

void FreeFrame(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) {
        ::operator delete(frame);
        return;
    }
    Pool& p = ThePool();
    std::lock_guard guard(p.lock);
    auto* b = static_cast<FreeBlock*>(frame);
    b->next = p.heads[c];
    p.heads[c] = b;
    FRAME_POISON(b, c * kGrain);
    ++p.pooled;
}

std::size_t PooledFrames() {
    Pool& p = ThePool();
    std::lock_guard guard(p.lock);
    return p.pooled;
}

}  // namespace engine::routine
