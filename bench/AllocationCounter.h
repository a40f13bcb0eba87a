#pragma once
// Counts heap allocations made through operator new, so benchmarks can report allocations per step.

#include <cstddef>

namespace Bench {
std::size_t AllocationCount();
}
