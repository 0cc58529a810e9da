#pragma once

#include <cstdint>

namespace bench {
// Every allocation the process has made so far (operator new in all its forms), read around a piece of
// work to tell its share.
uint64_t Allocations();
}  // namespace bench
