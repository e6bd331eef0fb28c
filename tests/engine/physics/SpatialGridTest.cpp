/*
 * Tests the grid's insert, move, setTag, remove and query calls, first with hand-placed boxes and
 * then with a seeded random run against a brute-force answer. Items are addressed by numbers the
 * caller chooses, and a query hands its callback the item and its current tag. The visited helper
 * collects those callbacks into maps, so the order of visits does not matter to the comparisons.
 */
#include "engine/physics/SpatialGrid.h"

#include <gtest/gtest.h>
#include <map>
#include <random>

namespace engine {
namespace {

// Item -> tag, and how often each was visited.
struct Visits {
    std::map<std::uint32_t, std::uint32_t> tags;
    std::map<std::uint32_t, int> counts;
};

// Tags alone would hide a double visit, since a second write to the same key changes nothing;
// counts keeps it visible.
Visits visited(const SpatialGrid& grid, const Aabb& box) {
    Visits v;
    grid.query(box, [&](std::uint32_t item, std::uint32_t tag) {
        v.tags[item] = tag;
        ++v.counts[item];
    });
    return v;
}

std::map<std::uint32_t, std::uint32_t>
tagsOf(std::initializer_list<std::pair<const std::uint32_t, std::uint32_t>> l) {
    return l;
}

Aabb cube(glm::vec3 centre, float half) {
    return {centre - glm::vec3(half), centre + glm::vec3(half)};
}

TEST(SpatialGrid, QueryReportsOverlappingBoxesWithTheirTagsAndFollowsMoves) {
    SpatialGrid grid(4.0f);
    grid.insert(1, cube({1, 0, 1}, 0.5f), 10);
    grid.insert(2, cube({21, 0, 1}, 0.5f), 20);
    grid.insert(3, cube({1, 50, 1}, 0.5f), 30);      // same column, far above
    grid.insert(4, cube({3.5f, 0, 3.5f}, 0.4f), 40); // same column as the query, box apart
    // Item 1 spans 0.5 to 1.5 on x and the query 1 to 3, so they meet; item 4 begins at 3.1 and
    // does not.
    EXPECT_EQ(visited(grid, cube({2, 0, 2}, 1)).tags, tagsOf({{1, 10}}));

    grid.move(1, cube({21, 0, 2}, 0.5f));
    grid.setTag(2, 21);
    EXPECT_TRUE(visited(grid, cube({2, 0, 2}, 1)).tags.empty());
    EXPECT_EQ(visited(grid, cube({20, 0, 2}, 1)).tags, tagsOf({{1, 10}, {2, 21}}));

    grid.remove(2);
    grid.remove(2); // already gone: no effect
    EXPECT_FALSE(grid.contains(2));
    EXPECT_EQ(visited(grid, cube({20, 0, 2}, 1)).tags, tagsOf({{1, 10}}));
}

TEST(SpatialGrid, WideItemsAreFoundAnywhereTheyReach) {
    SpatialGrid grid(4.0f);
    grid.insert(7, Aabb{{-500, -1, -500}, {500, 0, 500}}, 1);
    grid.insert(8, cube({0, 0, 0}, 0.5f), 2);
    EXPECT_EQ(visited(grid, cube({300, 0, -300}, 1)).tags, tagsOf({{7, 1}}));
    // The query spans y 4 to 6 while item 7 ends at y = 0, so height must be tested for wide items
    // too.
    EXPECT_TRUE(visited(grid, cube({300, 5, -300}, 1)).tags.empty());
    grid.move(7, cube({100, 0, 100}, 0.5f)); // shrinks back into columns
    EXPECT_TRUE(visited(grid, cube({300, 0, -300}, 1)).tags.empty());
    EXPECT_EQ(visited(grid, cube({100, 0, 100}, 1)).tags, tagsOf({{7, 1}}));
}

// Against brute force: exactly the items whose boxes meet the query, each once, through inserts, moves
// across columns (negative coordinates included), growth into wide items, removals and queries larger
// than the whole grid.
TEST(SpatialGrid, ReportsExactlyTheOverlappingItemsOnce) {
    SpatialGrid grid(3.0f);
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> pos(-60, 60), half(0.1f, 3.0f), step(-5, 5);
    std::vector<Aabb> boxes(400);
    std::vector<bool> present(boxes.size(), false);
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        boxes[i] = cube({pos(rng), pos(rng) * 0.1f, pos(rng)}, half(rng));
        grid.insert(i, boxes[i], i);
        present[i] = true;
    }
    for (int round = 0; round < 50; ++round) {
        for (std::uint32_t i = 0; i < boxes.size(); ++i) {
            // A present item is removed on 0 and moved on the other nine values; an absent one
            // comes back on 1, with the last box it had.
            int action = int(rng() % 10);
            if (action == 0 && present[i]) {
                grid.remove(i);
                present[i] = false;
            } else if (action == 1 && !present[i]) {
                grid.insert(i, boxes[i], i);
                present[i] = true;
            } else if (present[i]) {
                glm::vec3 centre = (boxes[i].min + boxes[i].max) * 0.5f + glm::vec3(step(rng), 0, step(rng));
                // About one move in fifty gives a box 300 wide, which the next move usually
                // shrinks again.
                boxes[i] = cube(centre, rng() % 50 == 0 ? 150.0f : half(rng));
                grid.move(i, boxes[i]);
            }
        }
        for (int q = 0; q < 20; ++q) {
            // The first query of a round reaches 5000 from its centre. Item centres start within
            // 60 and drift at most 5 a round, so after 50 rounds they are still within 310 and the
            // whole grid is covered.
            Aabb query = cube({pos(rng), 0, pos(rng)}, q == 0 ? 5000.0f : half(rng) * 2);
            std::map<std::uint32_t, std::uint32_t> expected;
            for (std::uint32_t i = 0; i < boxes.size(); ++i)
                if (present[i] && boxes[i].overlaps(query))
                    expected[i] = i;
            Visits seen = visited(grid, query);
            ASSERT_EQ(seen.tags, expected) << "round " << round << " query " << q;
            for (const auto& [item, count] : seen.counts)
                ASSERT_EQ(count, 1) << "item " << item;
        }
    }
}

} // namespace
} // namespace engine
