#pragma once

#include "engine/physics/PhysicsTypes.h"

#include <cstdint>
#include <vector>

namespace engine {

// Index of boxes over the ground plane for objects that move every step: a hash of square columns
// (X, Z) of `cellSize` metres, unbounded in height. Levels are wide rather than tall, so height is left
// to the caller's exact test. Moving an item within its columns costs a comparison; crossing a column
// border moves it between a few short lists. Items spanning more than kMaxColumns columns (floors,
// terrain) are kept in one list that every query walks.
// Columns are kept once made: memory follows the area ever covered, not the items now present.
class SpatialGrid {
public:
    static constexpr int kMaxColumns = 64;

    explicit SpatialGrid(float cellSize); // [Units: metres] [Limit: > 0]

    // Items are small integers chosen by the caller (slot indices); each is in the grid at most once.
    void insert(std::uint32_t item, const Aabb& box);
    void move(std::uint32_t item, const Aabb& box); // the item must be in the grid
    void remove(std::uint32_t item);                // no effect when it is not in the grid
    bool contains(std::uint32_t item) const;
    void clear();

    // Calls visit(item) for every item whose columns meet the box's, and for every wide item. An item may
    // be visited more than once; whether its box really meets the query is for the caller to test.
    // `visit` must not change the grid.
    template <class Visit>
    void query(const Aabb& box, Visit&& visit) const;

private:
    struct Span {
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1; // x1 < x0: not in the grid
        std::uint32_t wideIndex = kNotWide;   // position in wide_ when wide
        bool present() const { return x1 >= x0; }
        long long columns() const { return (long long)(x1 - x0 + 1) * (z1 - z0 + 1); }
    };
    struct Bucket {
        std::uint64_t key = 0;
        std::uint32_t column = kEmpty; // index into columns_
    };
    static constexpr std::uint32_t kNotWide = 0xFFFFFFFFu;
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

    Span spanOf(const Aabb& box) const;
    int cellOf(float v) const;
    static std::uint64_t keyOf(int x, int z) {
        return (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(z);
    }
    std::size_t bucketOf(std::uint64_t key) const {
        return std::size_t((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    std::uint32_t columnAt(int x, int z) const; // kEmpty when there is none
    const std::vector<std::uint32_t>* find(int x, int z) const {
        std::uint32_t c = columnAt(x, z);
        return c == kEmpty ? nullptr : &columns_[c];
    }
    std::vector<std::uint32_t>& findOrMake(int x, int z);
    void grow();
    void place(std::uint32_t item, const Span& span);
    void unplace(std::uint32_t item, const Span& span);

    float inverseCell_;
    std::vector<Span> spans_;     // by item
    std::vector<Bucket> buckets_; // open addressing, power-of-two size
    std::vector<std::vector<std::uint32_t>> columns_;
    std::vector<std::uint32_t> wide_;
    unsigned shift_ = 64;
};

template <class Visit>
void SpatialGrid::query(const Aabb& box, Visit&& visit) const {
    Span s = spanOf(box);
    if (s.columns() > (long long)columns_.size()) {
        for (const auto& column : columns_)
            for (std::uint32_t item : column)
                visit(item);
    } else {
        for (int x = s.x0; x <= s.x1; ++x)
            for (int z = s.z0; z <= s.z1; ++z)
                if (const auto* column = find(x, z))
                    for (std::uint32_t item : *column)
                        visit(item);
    }
    for (std::uint32_t item : wide_)
        visit(item);
}

} // namespace engine
