#pragma once

#include <cstddef>

namespace engine {

// Recycled memory for sequence coroutine frames, in size classes of kGrain bytes up to kLargest: once a
// frame of a size has ended, starting another sequence of that size costs no heap call. Larger frames
// come from the heap. A block waiting for reuse is poisoned for AddressSanitizer, so a read of an ended
// sequence's frame is still reported. One pool per thread; a block may be given back on any thread, and
// after the thread's pool is gone blocks go straight back to the heap. [Units: bytes]
class FramePool {
public:
    static constexpr std::size_t kGrain = 64;
    static constexpr std::size_t kLargest = 1024;
    static constexpr std::size_t kKeep = 1024; // free blocks kept per class; beyond that, freed

    // A block of at least `size` bytes, aligned for any object.
    static void* take(std::size_t size);
    // `size` is the size it was taken with.
    static void give(void* block, std::size_t size) noexcept;
    // Free blocks this thread's pool holds.
    static std::size_t kept();
};

} // namespace engine
