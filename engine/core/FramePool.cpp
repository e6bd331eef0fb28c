/*
 * Hands out coroutine-frame memory from per-thread free lists, one per size class, and falls back
 * to the heap when a list is empty or the request is too large. take() pops a block and give()
 * pushes it onto the list of the thread that calls it, whichever thread took it. Both derive the
 * class from the size alone, so they must be told the same size.
 */
#include "engine/core/FramePool.h"

#include <array>
#include <new>
#include <sanitizer/asan_interface.h>

namespace engine {

namespace {
constexpr std::size_t kClasses = FramePool::kLargest / FramePool::kGrain;

struct FreeBlock {
    FreeBlock* next;
};

std::size_t classOf(std::size_t size) {
    // Sizes 1 to 64 map to class 0, 65 to 128 to class 1, and 1024 to class 15, the last. Zero is
    // split off because size - 1 would wrap around.
    return size == 0 ? 0 : (size - 1) / FramePool::kGrain;
}
std::size_t bytesOf(std::size_t cls) {
    return (cls + 1) * FramePool::kGrain;
}

struct Lists {
    std::array<FreeBlock*, kClasses> head{};
    std::array<std::size_t, kClasses> count{};
    ~Lists();
};

// Trivially destructible, so it still reads true while other thread-exit or static destructors give
// blocks back after the lists are gone.
thread_local bool listsGone = false;
thread_local Lists lists;

Lists::~Lists() {
    // Set before the lists are emptied, so later calls on this thread never touch them again.
    listsGone = true;
    for (std::size_t cls = 0; cls < kClasses; ++cls) {
        while (FreeBlock* block = head[cls]) {
            ASAN_UNPOISON_MEMORY_REGION(block, bytesOf(cls));
            head[cls] = block->next;
            ::operator delete(block, bytesOf(cls));
        }
        count[cls] = 0;
    }
}
} // namespace

void* FramePool::take(std::size_t size) {
    if (size > kLargest)
        return ::operator new(size);
    const std::size_t cls = classOf(size);
    const std::size_t bytes = bytesOf(cls);
    void* block = nullptr;
    if (FreeBlock* free = listsGone ? nullptr : lists.head[cls]) {
        // The link lies inside the poisoned block, so it must be unpoisoned before next is read.
        ASAN_UNPOISON_MEMORY_REGION(free, bytes);
        lists.head[cls] = free->next;
        --lists.count[cls];
        block = free;
    } else {
        block = ::operator new(bytes);
    }
    // The rest of the class's size is not the frame's: a write past the frame is still reported.
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + size, bytes - size);
    return block;
}

void FramePool::give(void* block, std::size_t size) noexcept {
    if (!block)
        return;
    if (size > kLargest) {
        ::operator delete(block, size);
        return;
    }
    // A wrong size misfiles the block: a 128-byte block given back as 130 bytes would join class 2
    // and be reused as 192 bytes.
    const std::size_t cls = classOf(size);
    const std::size_t bytes = bytesOf(cls);
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
    if (listsGone || lists.count[cls] >= kKeep) {
        ::operator delete(block, bytes);
        return;
    }
    auto* free = static_cast<FreeBlock*>(block);
    free->next = lists.head[cls];
    lists.head[cls] = free;
    ++lists.count[cls];
    // Comes last, since the link above is written into the block itself.
    ASAN_POISON_MEMORY_REGION(block, bytes);
}

std::size_t FramePool::kept() {
    if (listsGone)
        return 0;
    std::size_t n = 0;
    for (std::size_t c : lists.count)
        n += c;
    return n;
}

} // namespace engine
