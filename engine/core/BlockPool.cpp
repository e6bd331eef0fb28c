/*
 * Hands out blocks cut from 64 KiB chunks, in size classes 16 bytes apart, and passes requests
 * above 4096 bytes to the heap. take() reuses the class's last freed block if there is one, else
 * cuts the next from its newest chunk, and allocates another chunk when the rest is too short.
 * give() finds the class again from the size alone, so it must get the size that take() got.
 */
#include "engine/core/BlockPool.h"

#include <new>
#include <sanitizer/asan_interface.h>

namespace engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kBlockGuardZone = BlockPool::kGrain;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t kBlockGuardZone = BlockPool::kGrain;
#else
constexpr std::size_t kBlockGuardZone = 0;
#endif
#else
constexpr std::size_t kBlockGuardZone = 0;
#endif

// Sizes 1 to 16 are class 0, 17 to 32 class 1, and 4096 is class 255. Zero is handled apart
// because size - 1 would wrap round.
std::size_t blockClass(std::size_t size) {
    return size == 0 ? 0 : (size - 1) / BlockPool::kGrain;
}
std::size_t blockClassBytes(std::size_t cls) {
    return (cls + 1) * BlockPool::kGrain;
}
// From one block of a class to the next in a chunk.
std::size_t blockStride(std::size_t bytes) {
    // A 72-byte request has an 80-byte block, and without a guard zone that rounds up to a stride
    // of 128; a 48-byte block keeps a stride of 48.
    const std::size_t step = bytes >= BlockPool::kLine ? BlockPool::kLine : BlockPool::kGrain;
    return (bytes + kBlockGuardZone + step - 1) / step * step;
}
constexpr std::align_val_t kChunkAlignment{BlockPool::kLine};

} // namespace

BlockPool::~BlockPool() {
    for (void* chunk : chunks_) {
        ASAN_UNPOISON_MEMORY_REGION(chunk, kChunkBytes);
        ::operator delete(chunk, kChunkBytes, kChunkAlignment);
    }
}

void* BlockPool::take(std::size_t size) {
    if (size > kLargest)
        return ::operator new(size);
    const std::size_t cls = blockClass(size);
    if (cls >= classes_.size())
        classes_.resize(cls + 1);
    SizeClass& c = classes_[cls];
    const std::size_t bytes = blockClassBytes(cls);
    void* block = nullptr;
    if (!c.free.empty()) {
        block = c.free.back();
        c.free.pop_back();
    } else {
        const std::size_t stride = blockStride(bytes);
        // A class not used before has two null pointers, so the rest is 0 and it gets its first
        // chunk here.
        if (std::size_t(c.end - c.next) < stride) {
            // Reserved first, so that a failed allocation leaves the pool as it was.
            chunks_.reserve(chunks_.size() + 1);
            auto* chunk = static_cast<char*>(::operator new(kChunkBytes, kChunkAlignment));
            ASAN_POISON_MEMORY_REGION(chunk, kChunkBytes);
            chunks_.push_back(chunk);
            c.next = chunk;
            c.end = chunk + kChunkBytes;
        }
        // Room to list every block carved, so that giving one back never allocates.
        if (c.free.capacity() <= c.carved)
            c.free.reserve(2 * c.carved + 16);
        ++c.carved;
        block = c.next;
        c.next += stride;
    }
    // The class's spare bytes past `size` stay poisoned: they are not the object's.
    ASAN_UNPOISON_MEMORY_REGION(block, size);
    return block;
}

void BlockPool::give(void* block, std::size_t size) noexcept {
    if (!block)
        return;
    if (size > kLargest) {
        ::operator delete(block, size);
        return;
    }
    const std::size_t cls = blockClass(size);
    ASAN_POISON_MEMORY_REGION(block, blockClassBytes(cls));
    classes_[cls].free.push_back(block);
}

std::size_t BlockPool::freeBlocks(std::size_t size) const {
    const std::size_t cls = blockClass(size);
    // A class not taken from yet may have no entry, so it counts as 0 too.
    return size <= kLargest && cls < classes_.size() ? classes_[cls].free.size() : 0;
}

BlockPool& BlockPool::entities() {
    static BlockPool* pool = new BlockPool;
    return *pool;
}

BlockPool& BlockPool::components() {
    static BlockPool* pool = new BlockPool;
    return *pool;
}

} // namespace engine
