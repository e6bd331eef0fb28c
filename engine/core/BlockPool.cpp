#include "engine/core/BlockPool.h"

#include <new>
#include <sanitizer/asan_interface.h>

namespace engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kGuardZone = BlockPool::kGrain;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t kGuardZone = BlockPool::kGrain;
#else
constexpr std::size_t kGuardZone = 0;
#endif
#else
constexpr std::size_t kGuardZone = 0;
#endif

std::size_t classOf(std::size_t size) {
    return size == 0 ? 0 : (size - 1) / BlockPool::kGrain;
}
std::size_t bytesOf(std::size_t cls) {
    return (cls + 1) * BlockPool::kGrain;
}

} // namespace

BlockPool::~BlockPool() {
    for (void* chunk : chunks_) {
        ASAN_UNPOISON_MEMORY_REGION(chunk, kChunkBytes);
        ::operator delete(chunk);
    }
}

void* BlockPool::take(std::size_t size) {
    if (size > kLargest)
        return ::operator new(size);
    const std::size_t cls = classOf(size);
    if (cls >= classes_.size())
        classes_.resize(cls + 1);
    SizeClass& c = classes_[cls];
    const std::size_t bytes = bytesOf(cls);
    void* block = nullptr;
    if (!c.free.empty()) {
        block = c.free.back();
        c.free.pop_back();
    } else {
        const std::size_t stride = bytes + kGuardZone;
        if (std::size_t(c.end - c.next) < stride) {
            // Reserved first, so that a failed allocation leaves the pool as it was.
            chunks_.reserve(chunks_.size() + 1);
            auto* chunk = static_cast<char*>(::operator new(kChunkBytes));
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
    const std::size_t cls = classOf(size);
    ASAN_POISON_MEMORY_REGION(block, bytesOf(cls));
    classes_[cls].free.push_back(block);
}

std::size_t BlockPool::freeBlocks(std::size_t size) const {
    const std::size_t cls = classOf(size);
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
