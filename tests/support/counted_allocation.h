#pragma once

#include <cstddef>

namespace tarvo::test {

// A test program linking tarvo_counted_allocation replaces the global
// operator new, so that its tests can count allocations and make one fail.

/// Allocations made through operator new so far.
std::size_t AllocationCount();
/// Makes the n-th allocation from now fail with std::bad_alloc, and no
/// other; 0 makes none fail.
void FailAllocation(std::size_t n);

}  // namespace tarvo::test
