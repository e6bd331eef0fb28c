/*
 * Exercises the pool that hands out memory blocks by size class, first on its own and then beneath
 * the world's entities and components. A block is taken and given back with the same size, and a
 * freed block waits in its class until the next take of that class. The tests follow addresses and
 * free counts to see reuse, spacing and alignment. Where the address sanitizer is on, they also
 * check that memory not in use is poisoned.
 */
#include "engine/core/BlockPool.h"

#include "engine/core/World.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// GCC announces the sanitizer by a macro and Clang by __has_feature. The second test is nested,
// since a preprocessor without __has_feature could not parse the call within the same condition.
#define BLOCK_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define BLOCK_POOL_ASAN 1
#endif
#endif

namespace engine {
namespace {

// Signed distance in bytes; negative if the second block lies lower.
std::ptrdiff_t blockGap(void* from, void* to) {
    return static_cast<char*>(to) - static_cast<char*>(from);
}

TEST(BlockPoolTest, BlocksOfAClassFollowEachOtherAndTheLastFreedComesBackFirst) {
    BlockPool pool;
    // 40 is deliberately not a class size: it falls in the class that reaches 48, which leaves
    // spare bytes behind the object. 33 belongs to the same class.
    constexpr std::size_t size = 40;
    std::vector<void*> blocks;
    for (int i = 0; i < 4; ++i)
        blocks.push_back(pool.take(size));
    const std::ptrdiff_t stride = blockGap(blocks[0], blocks[1]);
    EXPECT_GE(stride, std::ptrdiff_t(48)) << "a whole size class apart";
    EXPECT_LE(stride, std::ptrdiff_t(48 + BlockPool::kGrain));
    EXPECT_EQ(blockGap(blocks[1], blocks[2]), stride);
    EXPECT_EQ(blockGap(blocks[2], blocks[3]), stride);
    for (void* b : blocks)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % alignof(std::max_align_t), 0u);
    EXPECT_EQ(pool.freeBlocks(size), 0u);

    // Given back in the order 1, 2, so the takes below must return 2 and then 1. Only when both
    // are gone may a new block follow blocks[3].
    pool.give(blocks[1], size);
    pool.give(blocks[2], size);
    EXPECT_EQ(pool.freeBlocks(size), 2u);
    EXPECT_EQ(pool.freeBlocks(33), 2u) << "one count for the class";
#ifdef BLOCK_POOL_ASAN
    EXPECT_TRUE(__asan_address_is_poisoned(blocks[1])) << "a free block is poisoned";
    // Checks the last byte the caller asked for; the whole freed block is poisoned, not just its
    // start.
    EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(blocks[2]) + size - 1));
    EXPECT_FALSE(__asan_address_is_poisoned(blocks[0]));
    EXPECT_FALSE(__asan_address_is_poisoned(static_cast<char*>(blocks[0]) + size - 1));
    // Offset 40 is the first byte past the object though still inside the 48-byte block, so an
    // overrun by one byte is caught.
    EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(blocks[0]) + size))
        << "the class's spare bytes are not the object's";
#endif
    void* again = pool.take(size);
    EXPECT_EQ(again, blocks[2]);
#ifdef BLOCK_POOL_ASAN
    EXPECT_FALSE(__asan_address_is_poisoned(again));
    EXPECT_TRUE(__asan_address_is_poisoned(blocks[1]));
#endif
    EXPECT_EQ(pool.take(size), blocks[1]);
    EXPECT_EQ(blockGap(blocks[3], pool.take(size)), stride) << "then new blocks after the last one";
    EXPECT_EQ(pool.freeBlocks(size), 0u);
}

TEST(BlockPoolTest, ClassesKeepToThemselvesAndLargeBlocksComeFromTheHeap) {
    BlockPool pool;
    void* small = pool.take(24);
    void* other = pool.take(BlockPool::kGrain * 3);
    pool.give(small, 24);
    // The block of 24 bytes is free at this point, but this take is for another class and must
    // leave it there, which the count of 1 confirms.
    void* next = pool.take(BlockPool::kGrain * 3);
    EXPECT_NE(next, small) << "a block serves its own class only";
    EXPECT_EQ(pool.freeBlocks(24), 1u);

    // Blocks of a cache line or more start on a line, one after another.
    std::vector<void*> lines;
    for (int i = 0; i < 3; ++i)
        lines.push_back(pool.take(100));
    for (void* b : lines)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % BlockPool::kLine, 0u);
    EXPECT_EQ(blockGap(lines[0], lines[1]), blockGap(lines[1], lines[2]));
    EXPECT_LE(blockGap(lines[0], lines[1]), std::ptrdiff_t(3 * BlockPool::kLine))
        << "no more lines than needed";
    for (void* b : lines)
        pool.give(b, 100);

    // Enough blocks to fill several chunks: every one is distinct and usable to its last byte.
    constexpr std::size_t size = 1000;
    std::vector<char*> many;
    // Writes a mark to both ends of each block and reads them back only after all are taken. If
    // two neighbours overlapped, the later one's mark would replace the earlier one's. char(i)
    // wraps, but adjacent blocks still differ.
    for (std::size_t i = 0; i < 3 * BlockPool::kChunkBytes / size; ++i) {
        many.push_back(static_cast<char*>(pool.take(size)));
        many.back()[0] = char(i);
        many.back()[size - 1] = char(i);
    }
    for (std::size_t i = 0; i < many.size(); ++i) {
        EXPECT_EQ(many[i][0], char(i));
        EXPECT_EQ(many[i][size - 1], char(i));
    }
    for (char* b : many)
        pool.give(b, size);
    EXPECT_EQ(pool.freeBlocks(size), many.size());

    void* large = pool.take(BlockPool::kLargest + 1);
    // Index kLargest is the last byte of a block of kLargest + 1.
    static_cast<char*>(large)[BlockPool::kLargest] = 1;
    pool.give(large, BlockPool::kLargest + 1);
    EXPECT_EQ(pool.freeBlocks(BlockPool::kLargest + 1), 0u) << "not kept";
    pool.give(next, BlockPool::kGrain * 3);
    pool.give(other, BlockPool::kGrain * 3);
}

// The two component types differ clearly in size, so PooledOther does not take blocks from the
// class whose free count is watched.
struct PooledMarker : Component {
    std::array<int, 5> values{1, 2, 3, 4, 5};
};
struct PooledOther : Component {
    std::array<char, 200> bytes{};
};

TEST(BlockPoolTest, TheWorldsObjectsComeFromThePoolsAndAreReusedOnlyOnceDestroyed) {
    World& world = World::get();
    Entity& e = world.createEntity("Pooled");
    PooledMarker& first = e.addComponent<PooledMarker>();
    PooledOther& between = e.addComponent<PooledOther>();
    PooledMarker& second = e.addComponent<PooledMarker>();
    // The component pool is shared by the whole program, so counts are compared with this starting
    // value, read after the components above have taken their blocks.
    const std::size_t markersFree = BlockPool::components().freeBlocks(sizeof(PooledMarker));
    EXPECT_NE(static_cast<void*>(&first), static_cast<void*>(&between));

    // Keeps the bare address, as the object itself may not be touched once it is destroyed.
    void* firstBlock = &first;
    world.destroy(first);
    // The block comes back only when the step carries out the destruction.
    world.step(0.1f);
    EXPECT_EQ(BlockPool::components().freeBlocks(sizeof(PooledMarker)), markersFree + 1);
#ifdef BLOCK_POOL_ASAN
    EXPECT_TRUE(__asan_address_is_poisoned(firstBlock)) << "a destroyed component's memory is poisoned";
    EXPECT_FALSE(__asan_address_is_poisoned(&second));
#endif
    EXPECT_EQ(second.values[4], 5);
    PooledMarker& third = e.addComponent<PooledMarker>();
    EXPECT_EQ(static_cast<void*>(&third), firstBlock) << "the freed block serves the next of its size";
    // The reused block holds a newly constructed object, with its default values in place.
    EXPECT_EQ(third.values[0], 1);

    void* entityBlock = &e;
    const std::size_t entitiesFree = BlockPool::entities().freeBlocks(sizeof(Entity));
    world.destroyImmediate(e);
    EXPECT_EQ(BlockPool::entities().freeBlocks(sizeof(Entity)), entitiesFree + 1);
    // The third marker had used up the block freed earlier, bringing the count back to its start.
    // Destroying the entity now frees the second and third, which makes two more.
    EXPECT_EQ(BlockPool::components().freeBlocks(sizeof(PooledMarker)), markersFree + 2);
#ifdef BLOCK_POOL_ASAN
    EXPECT_TRUE(__asan_address_is_poisoned(entityBlock));
#endif
    EXPECT_EQ(static_cast<void*>(&world.createEntity("Next")), entityBlock);
}

} // namespace
} // namespace engine
