#include "engine/physics/SpatialGrid.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace engine {
namespace {

std::set<std::uint32_t> visited(const SpatialGrid& grid, const Aabb& box) {
    std::set<std::uint32_t> items;
    grid.query(box, [&](std::uint32_t item) { items.insert(item); });
    return items;
}

Aabb cube(glm::vec3 centre, float half) {
    return {centre - glm::vec3(half), centre + glm::vec3(half)};
}

TEST(SpatialGrid, QueryFindsItemsInTouchedColumnsOnlyAndFollowsMoves) {
    SpatialGrid grid(4.0f);
    grid.insert(1, cube({1, 0, 1}, 0.5f));
    grid.insert(2, cube({21, 0, 1}, 0.5f));
    grid.insert(3, cube({1, 50, 1}, 0.5f)); // same column, far above: height is the caller's test
    EXPECT_EQ(visited(grid, cube({2, 0, 2}, 1)), (std::set<std::uint32_t>{1, 3}));

    grid.move(1, cube({21, 0, 2}, 0.5f));
    EXPECT_EQ(visited(grid, cube({2, 0, 2}, 1)), (std::set<std::uint32_t>{3}));
    EXPECT_EQ(visited(grid, cube({20, 0, 2}, 1)), (std::set<std::uint32_t>{1, 2}));

    grid.remove(2);
    grid.remove(2); // already gone: no effect
    EXPECT_FALSE(grid.contains(2));
    EXPECT_EQ(visited(grid, cube({20, 0, 2}, 1)), (std::set<std::uint32_t>{1}));
}

TEST(SpatialGrid, WideItemsAreVisitedByEveryQuery) {
    SpatialGrid grid(4.0f);
    grid.insert(7, Aabb{{-500, -1, -500}, {500, 0, 500}});
    grid.insert(8, cube({0, 0, 0}, 0.5f));
    EXPECT_EQ(visited(grid, cube({300, 0, -300}, 1)), (std::set<std::uint32_t>{7}));
    grid.move(7, cube({100, 0, 100}, 0.5f)); // shrinks back into columns
    EXPECT_EQ(visited(grid, cube({300, 0, -300}, 1)), (std::set<std::uint32_t>{}));
    EXPECT_EQ(visited(grid, cube({100, 0, 100}, 1)), (std::set<std::uint32_t>{7}));
}

// Against brute force: every item whose box meets the query is visited, through inserts, moves across
// columns (negative coordinates included), growth into wide items and removals.
TEST(SpatialGrid, NeverMissesAnOverlappingItem) {
    SpatialGrid grid(3.0f);
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> pos(-60, 60), half(0.1f, 3.0f), step(-5, 5);
    std::vector<Aabb> boxes(400);
    std::vector<bool> present(boxes.size(), false);
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        boxes[i] = cube({pos(rng), pos(rng) * 0.1f, pos(rng)}, half(rng));
        grid.insert(i, boxes[i]);
        present[i] = true;
    }
    for (int round = 0; round < 50; ++round) {
        for (std::uint32_t i = 0; i < boxes.size(); ++i) {
            int action = int(rng() % 10);
            if (action == 0 && present[i]) {
                grid.remove(i);
                present[i] = false;
            } else if (action == 1 && !present[i]) {
                grid.insert(i, boxes[i]);
                present[i] = true;
            } else if (present[i]) {
                glm::vec3 centre = (boxes[i].min + boxes[i].max) * 0.5f + glm::vec3(step(rng), 0, step(rng));
                boxes[i] = cube(centre, rng() % 50 == 0 ? 150.0f : half(rng));
                grid.move(i, boxes[i]);
            }
        }
        for (int q = 0; q < 20; ++q) {
            Aabb query = cube({pos(rng), 0, pos(rng)}, half(rng) * 2);
            auto seen = visited(grid, query);
            for (std::uint32_t i = 0; i < boxes.size(); ++i) {
                if (present[i] && boxes[i].overlaps(query)) {
                    ASSERT_TRUE(seen.count(i)) << "round " << round << " item " << i;
                }
            }
            for (std::uint32_t i : seen)
                ASSERT_TRUE(present[i]);
        }
    }
}

} // namespace
} // namespace engine
