#pragma once
// Counts heap allocations made through the global operator new (which the library replaces), so
// tests and benchmarks can state that a step allocates nothing. Link `shardfit_alloc_counter`.

#include <cstddef>

namespace Bench {
std::size_t AllocationCount();
}
