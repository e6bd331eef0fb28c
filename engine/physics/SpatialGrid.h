#pragma once

#include "engine/physics/PhysicsTypes.h"

#include <cstdint>
#include <vector>

namespace engine {

// Index of boxes over the ground plane for objects that move every step: a hash of square columns
// (X, Z) of `cellSize` metres, unbounded in height. Levels are wide rather than tall, so a column holds
// whatever stands in it, at any height. A hash bucket holds its column's entries, and each entry keeps
// its item's box and tag, so a query reads two short runs of memory per column and nothing of an item
// it rejects. Items spanning more than kMaxColumns columns (floors, terrain) are kept in one list that
// every query walks.
// Columns are kept once made: memory follows the area ever covered, not the items now present.
class SpatialGrid {
public:
    static constexpr int kMaxColumns = 64;

    explicit SpatialGrid(float cellSize); // [Units: metres] [Limit: > 0]

    // Items are small integers chosen by the caller (slot indices); each is in the grid at most once.
    // The tag is the caller's filter bits, handed back by query().
    void insert(std::uint32_t item, const Aabb& box, std::uint32_t tag);
    void move(std::uint32_t item, const Aabb& box); // the item must be in the grid
    void setTag(std::uint32_t item, std::uint32_t tag);
    void remove(std::uint32_t item); // no effect when it is not in the grid
    bool contains(std::uint32_t item) const;

    // Calls visit(item, tag) once for every item whose box meets `box` (touching counts), in no
    // particular order. `visit` must not change the grid.
    template <class Visit>
    void query(const Aabb& box, Visit&& visit) const;

private:
    struct Span {
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1; // x1 < x0: not in the grid
        bool wide = false;
        bool present() const { return x1 >= x0; }
        long long columns() const { return (long long)(x1 - x0 + 1) * (z1 - z0 + 1); }
        bool sameCells(const Span& o) const { return x0 == o.x0 && z0 == o.z0 && x1 == o.x1 && z1 == o.z1; }
    };
    struct Entry {
        Aabb box;
        std::uint32_t item = 0;
        std::uint32_t tag = 0;
    };
    struct alignas(32) Bucket { // never across two cache lines
        std::uint64_t key = kEmpty;
        std::vector<Entry> entries;
    };
    static constexpr std::uint64_t kEmpty = ~0ull;
    static constexpr int kOffset = 1 << 30; // keeps keys of clamped cells away from kEmpty
    static constexpr long long kPrefetchColumns = 16;
    // Below this many items the grid sits in the first-level cache and prefetching only costs.
    static constexpr std::size_t kPrefetchFromItems = 256;

    Span spanOf(const Aabb& box) const;
    int cellOf(float v) const;
    static std::uint64_t keyOf(int x, int z) {
        return (std::uint64_t(std::uint32_t(x + kOffset)) << 32) | std::uint32_t(z + kOffset);
    }
    static int xOf(std::uint64_t key) { return int(std::uint32_t(key >> 32)) - kOffset; }
    static int zOf(std::uint64_t key) { return int(std::uint32_t(key)) - kOffset; }
    std::size_t bucketOf(std::uint64_t key) const {
        return std::size_t((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    std::size_t bucketAt(std::uint64_t key) const; // buckets_.size() when the column is missing
    const Bucket* findKey(std::uint64_t key) const {
        std::size_t b = bucketAt(key);
        return b < buckets_.size() ? &buckets_[b] : nullptr;
    }
    const Bucket* find(int x, int z) const { return findKey(keyOf(x, z)); }
    std::vector<Entry>& column(int x, int z);    // an existing column
    std::vector<Entry>& columnFor(int x, int z); // made when missing
    void grow();
    static Entry& entryIn(std::vector<Entry>& entries, std::uint32_t item);
    void place(std::uint32_t item, const Span& span, const Entry& entry);
    void unplace(std::uint32_t item, const Span& span);
    // An item spanning several columns is reported from the first column its span shares with the query's:
    // the query's first column, or the item's own first one.
    bool firstShared(const Entry& e, int x, int z, const Span& query) const {
        return (x == query.x0 || cellOf(e.box.min.x) == x) && (z == query.z0 || cellOf(e.box.min.z) == z);
    }
    template <class Visit>
    void visitWide(const Aabb& box, Visit& visit) const;
    template <class Visit>
    void visitColumn(const std::vector<Entry>& entries, int x, int z, const Span& query, const Aabb& box,
                     Visit& visit) const;

    float inverseCell_;
    std::vector<Span> spans_;     // by item
    std::vector<Bucket> buckets_; // open addressing, power-of-two size
    std::size_t columns_ = 0;
    std::vector<Entry> wide_;
    unsigned shift_ = 64;
};

template <class Visit>
void SpatialGrid::visitColumn(const std::vector<Entry>& entries, int x, int z, const Span& query,
                              const Aabb& box, Visit& visit) const {
    for (const Entry& e : entries)
        if (e.box.overlaps(box) && firstShared(e, x, z, query))
            visit(e.item, e.tag);
}

template <class Visit>
void SpatialGrid::query(const Aabb& box, Visit&& visit) const {
    Span s = spanOf(box);
    if (s.columns() > (long long)columns_) {
        for (const Bucket& b : buckets_)
            if (b.key != kEmpty)
                visitColumn(b.entries, xOf(b.key), zOf(b.key), s, box, visit);
    } else if (s.columns() <= kPrefetchColumns && spans_.size() >= kPrefetchFromItems) {
        // Buckets first, then their entries: the cache misses of each round overlap instead of queueing
        // one behind another.
        if (buckets_.empty())
            return visitWide(box, visit);
        std::uint64_t keys[kPrefetchColumns];
        int count = 0;
        for (int x = s.x0; x <= s.x1; ++x)
            for (int z = s.z0; z <= s.z1; ++z) {
                keys[count] = keyOf(x, z);
                __builtin_prefetch(&buckets_[bucketOf(keys[count++])]);
            }
        const Bucket* found[kPrefetchColumns];
        int columns = 0;
        for (int i = 0; i < count; ++i)
            if (const Bucket* b = findKey(keys[i]); b && !b->entries.empty()) {
                __builtin_prefetch(b->entries.data());
                found[columns++] = b;
            }
        for (int i = 0; i < columns; ++i)
            visitColumn(found[i]->entries, xOf(found[i]->key), zOf(found[i]->key), s, box, visit);
    } else {
        for (int x = s.x0; x <= s.x1; ++x)
            for (int z = s.z0; z <= s.z1; ++z)
                if (const Bucket* b = find(x, z))
                    visitColumn(b->entries, x, z, s, box, visit);
    }
    visitWide(box, visit);
}

template <class Visit>
void SpatialGrid::visitWide(const Aabb& box, Visit& visit) const {
    for (const Entry& e : wide_)
        if (e.box.overlaps(box))
            visit(e.item, e.tag);
}

} // namespace engine
