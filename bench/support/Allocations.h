#pragma once

#include <cstdint>
#include <cstdio>

namespace bench {
// Every allocation the process has made so far (operator new in all its forms), read around a piece of
// work to tell its share.
uint64_t Allocations();

// While on, each allocation's call stack is counted (slow: for finding where a frame allocates).
void RecordAllocationSites(bool on);
// The `top` most frequent call stacks recorded, most frequent first, one per paragraph: the count, then
// each return address as "binary+offset" (for addr2line -f -C -i -e binary offset).
void PrintAllocationSites(std::FILE* out, int top);
}  // namespace bench
