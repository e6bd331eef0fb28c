/*
 * Checks that coroutine frames and raw blocks go back to the pool and are handed out again as
 * expected. The first test runs two equal sequences one after the other and compares the frame
 * addresses they note. The second calls take() and give() directly to check the bound, the reuse
 * order and the separation of sizes. Under AddressSanitizer both also check which bytes are
 * poisoned.
 */
#include "engine/core/FramePool.h"

#include "engine/core/Task.h"
#include "engine/core/World.h"

#include <coroutine>
#include <gtest/gtest.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define FRAME_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define FRAME_POOL_ASAN 1
#endif
#endif

namespace engine {
namespace {

class PoolHost : public Component {};

// Resumes at once, having noted the frame it runs in.
struct NoteFrame {
    void*& frame;
    bool await_ready() const noexcept { return false; }
    // Returning false resumes the coroutine straight away, so the address is noted without giving
    // up a frame.
    bool await_suspend(std::coroutine_handle<> h) const noexcept {
        frame = h.address();
        return false;
    }
    void await_resume() const noexcept {}
};

// Both references point at the caller's locals, which must outlive the sequence. It adds one step
// when started and one more on the next frame.
Task noted(void*& frame, int& steps) {
    co_await NoteFrame{frame};
    ++steps;
    co_await nextFrame();
    ++steps;
}

TEST(FramePoolTest, AnEndedSequencesFrameIsReusedByTheNextOfItsSize) {
    World& world = World::get();
    PoolHost& host = world.createEntity("Host").addComponent<PoolHost>();
    void* first = nullptr;
    void* second = nullptr;
    int steps = 0;
    host.startSequence(noted(first, steps));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(steps, 1);
    // Taken while the first frame is in use, so its return must raise the count by exactly one.
    const std::size_t held = FramePool::kept();
    world.step(0.1f);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(FramePool::kept(), held + 1) << "the ended frame waits in the pool";
#ifdef FRAME_POOL_ASAN
    EXPECT_TRUE(__asan_address_is_poisoned(first)) << "a frame waiting for reuse is poisoned";
#endif
    host.startSequence(noted(second, steps));
    EXPECT_EQ(second, first);
    EXPECT_EQ(FramePool::kept(), held);
    EXPECT_EQ(steps, 3);
#ifdef FRAME_POOL_ASAN
    EXPECT_FALSE(__asan_address_is_poisoned(second));
#endif
    // Lets the second sequence finish while the locals it refers to still exist.
    world.step(0.1f);
    EXPECT_EQ(steps, 4);
}

TEST(FramePoolTest, BlocksBySizeClassWithABoundAndLargeOnesFromTheHeap) {
    // Eight bytes under the limit, so the block has spare bytes behind it for the poison check
    // below.
    const std::size_t size = FramePool::kLargest - 8;
    std::vector<void*> blocks;
    // Taking more than kKeep blocks empties this size's list, so kept() then counts other sizes
    // only. Of the kKeep + 10 given back, the last 10 find the list full.
    for (std::size_t i = 0; i < FramePool::kKeep + 10; ++i)
        blocks.push_back(FramePool::take(size));
    const std::size_t drained = FramePool::kept();
    for (void* b : blocks)
        FramePool::give(b, size);
    EXPECT_EQ(FramePool::kept(), drained + FramePool::kKeep) << "beyond the bound blocks are freed";

    void* again = FramePool::take(size);
    EXPECT_EQ(again, blocks[FramePool::kKeep - 1]) << "the last block kept comes first";
#ifdef FRAME_POOL_ASAN
    EXPECT_FALSE(__asan_address_is_poisoned(static_cast<char*>(again) + size - 1));
    EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(again) + size))
        << "the class's spare bytes are not the frame's";
    // The first block given back is still waiting in the pool, so it stays poisoned while another
    // is in use.
    EXPECT_TRUE(__asan_address_is_poisoned(blocks[0]));
#endif
    FramePool::give(again, size);

    const std::size_t before = FramePool::kept();
    // One byte over the limit is enough to bypass the pool, so kept() does not move.
    void* large = FramePool::take(FramePool::kLargest + 1);
    FramePool::give(large, FramePool::kLargest + 1);
    EXPECT_EQ(FramePool::kept(), before);

    // 24 bytes and kGrain + 1 bytes belong to different classes, so the small block given back
    // must not answer the next larger request.
    void* small = FramePool::take(24);
    void* other = FramePool::take(FramePool::kGrain + 1);
    FramePool::give(small, 24);
    void* next = FramePool::take(FramePool::kGrain + 1);
    EXPECT_NE(next, small) << "a block serves its own class only";
    FramePool::give(next, FramePool::kGrain + 1);
    FramePool::give(other, FramePool::kGrain + 1);
}

} // namespace
} // namespace engine
