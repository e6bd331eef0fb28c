#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// Memory for engine objects, carved from large chunks by size class: objects of one size made one after
// another sit next to each other, so a walk over one kind of component reads memory in order; a block of
// a cache line or more starts on a line of its own, so an object spans no more lines than it fills. A freed
// block goes to the next object of its class (the last freed first); chunks are kept for the program's
// life. A block waiting for reuse, and the guard zone after each block under AddressSanitizer, are
// poisoned, so a use after destruction or a write past the end is still reported. Main thread only, as
// the world that makes the objects. Larger objects come from the heap. [Units: bytes]
class BlockPool {
public:
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kLine = 64; // blocks this size or larger are whole lines
    static constexpr std::size_t kLargest = 4096;
    static constexpr std::size_t kChunkBytes = 64 * 1024;

    BlockPool() = default;
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    ~BlockPool();

    // A block of at least `size` bytes, aligned as the default operator new aligns.
    void* take(std::size_t size);
    // `size` is the size it was taken with.
    void give(void* block, std::size_t size) noexcept;
    // Blocks of the size class of `size` waiting for reuse.
    std::size_t freeBlocks(std::size_t size) const;

    // The pools of the world's objects. Never destroyed: entities torn down at program exit, after the
    // statics made later, still give their blocks back.
    static BlockPool& entities();
    static BlockPool& components();

private:
    struct SizeClass {
        std::vector<void*> free;
        char* next = nullptr; // the unused rest of the class's newest chunk
        char* end = nullptr;
        std::size_t carved = 0; // blocks cut from chunks so far
    };
    std::vector<SizeClass> classes_;
    std::vector<void*> chunks_;
};

} // namespace engine
