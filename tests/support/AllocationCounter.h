#pragma once
// Counts heap allocations made through the global operator new (which the library replaces), so
// tests and benchmarks can state that a step allocates nothing. Link `shardfit_alloc_counter`.
// Under ThreadSanitizer, whose runtime owns operator new, nothing is counted: AllocationsCounted()
// is false there and the tests that need the count skip.

#include <cstddef>

namespace Bench {
std::size_t AllocationCount();
bool AllocationsCounted();
}  // namespace Bench

// For the tests that state a count: skips the test where allocations are not counted.
#define SHARDFIT_SKIP_UNLESS_ALLOCATIONS_COUNTED() \
    if (!::Bench::AllocationsCounted()) GTEST_SKIP() << "allocations are not counted in this build (ThreadSanitizer)"
