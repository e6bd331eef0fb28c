#pragma once

// Replaces the global allocator with one that counts heap allocations. A benchmark program is one file:
// include this there, and nowhere else in the program.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<std::size_t> allocations{0};
inline std::size_t allocationCount() {
    return allocations.load(std::memory_order_relaxed);
}
} // namespace bench

// Out of line: inlined into std containers, malloc/free would look mismatched to the compiler.
[[gnu::noinline]] void* operator new(std::size_t size) {
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
