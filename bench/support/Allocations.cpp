/*
 * Replaces the global operator new and delete for the whole program, so that each allocation
 * raises one counter and, while recording is on, adds its call stack to a fixed hash table. A
 * benchmark reads the counter before and after a piece of work and takes the difference; the
 * printing function sorts the filled table entries by count.
 */
#include "support/Allocations.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
std::atomic<uint64_t> g_allocations{0};

// Call stacks kept in a fixed table, so that recording allocates nothing itself.
constexpr int kDepth = 14;
// A power of two, so that masking with kSites - 1 wraps a probe index.
constexpr size_t kSites = 1 << 14;
// A count of 0 marks a free entry.
struct Site {
    uint64_t count = 0;
    int depth = 0;
    void* frames[kDepth]{};
};
Site g_sites[kSites];
std::atomic<bool> g_recording{false};
// Set while this thread is inside Record, so an allocation made by backtrace itself does not
// recurse.
thread_local bool t_inRecord = false;

void Record() {
    if (!g_recording.load(std::memory_order_relaxed) || t_inRecord) return;
    t_inRecord = true;
    void* frames[kDepth + 2];
    const int n = backtrace(frames, kDepth + 2);
    // The first two frames are this function and operator new.
    const int skip = std::min(n, 2);
    uint64_t h = 1469598103934665603ull;
    for (int i = skip; i < n; ++i) h = (h ^ reinterpret_cast<uintptr_t>(frames[i])) * 1099511628211ull;
    // Linear probing: a stack takes the first free entry or the one already holding the same
    // frames. Once all 16384 entries hold other stacks, a new one is dropped.
    for (size_t probe = 0; probe < kSites; ++probe) {
        Site& s = g_sites[(h + probe) & (kSites - 1)];
        if (s.count == 0) {
            s.depth = n - skip;
            std::memcpy(s.frames, frames + skip, sizeof(void*) * s.depth);
        } else if (s.depth != n - skip || std::memcmp(s.frames, frames + skip, sizeof(void*) * s.depth) != 0) {
            continue;
        }
        ++s.count;
        break;
    }
    t_inRecord = false;
}
}  // namespace

// Frees are not subtracted: this is a running total, of use only as a difference.
uint64_t bench::Allocations() { return g_allocations.load(std::memory_order_relaxed); }

void bench::RecordAllocationSites(bool on) {
    if (on) {
        // The unwinder loads itself on first use, and that allocates: do it before recording.
        void* warm[2];
        backtrace(warm, 2);
    }
    g_recording.store(on);
}

void bench::PrintAllocationSites(std::FILE* out, int top) {
    // Sorts pointers, so the table entries stay where probing finds them.
    std::array<const Site*, kSites> order{};
    size_t used = 0;
    for (const Site& s : g_sites)
        if (s.count) order[used++] = &s;
    std::sort(order.begin(), order.begin() + used, [](const Site* a, const Site* b) { return a->count > b->count; });
    for (size_t i = 0; i < used && i < static_cast<size_t>(top); ++i) {
        std::fprintf(out, "%llu allocations\n", static_cast<unsigned long long>(order[i]->count));
        for (int f = 0; f < order[i]->depth; ++f) {
            Dl_info info{};
            void* pc = static_cast<char*>(order[i]->frames[f]) - 1;  // inside the call, not after it
            if (dladdr(pc, &info) && info.dli_fname)
                std::fprintf(out, "  %s+%#lx\n", info.dli_fname,
                             static_cast<unsigned long>(static_cast<char*>(pc) - static_cast<char*>(info.dli_fbase)));
            else
                std::fprintf(out, "  %p\n", pc);
        }
        std::fprintf(out, "\n");
    }
}

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    Record();
    // malloc(0) may return null, which would look like a failure here; one byte avoids that.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Forwards to the single form, so an array is counted once.
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t a) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    Record();
    const size_t al = static_cast<size_t>(a);
    // aligned_alloc wants a size that is a multiple of the alignment: 40 bytes at 32 become (40 +
    // 31) / 32 * 32 = 64.
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
