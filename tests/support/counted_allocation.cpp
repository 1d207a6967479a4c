// Kept in a file of its own: the compiler must not see these replacements
// inlined beside the standard library's calls of them.

#include "tests/support/counted_allocation.h"

#include <cstdlib>
#include <new>

namespace {

std::size_t allocationCount = 0;
std::size_t failingAllocation = 0;

}  // namespace

namespace tarvo::test {

std::size_t AllocationCount() { return allocationCount; }

void FailAllocation(std::size_t n) { failingAllocation = n; }

}  // namespace tarvo::test

void* operator new(std::size_t size) {
    ++allocationCount;
    if (failingAllocation != 0 && --failingAllocation == 0) throw std::bad_alloc();
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }

void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

// The nothrow forms go through the same counter and the same heap, so memory
// from either kind of new may be given to either kind of delete.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
