/*
 * Files each item's box under the ground-plane columns it covers, with a copy of its entry in
 * every one of them, or in a single wide list when it covers too many. The span stored per item
 * records where those copies are, so unplace() must be given the span that place() used.
 * Inserting, moving and removing all come down to these two, except that a move within the same
 * columns rewrites the boxes in place. Columns live in an open-addressed table that grows but
 * never gives up a key.
 */
#include "engine/physics/SpatialGrid.h"

#include "engine/core/Assert.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {

namespace {
// Far beyond any level; keeps cell arithmetic inside int.
constexpr float kCellLimit = float(1 << 29);
} // namespace

SpatialGrid::SpatialGrid(float cellSize) : inverseCell_(1.0f / cellSize) {
    ENGINE_ASSERT(cellSize > 0, "grid cell size must be positive");
}

int SpatialGrid::cellOf(float v) const {
    // Clamped first, since converting a float outside int's range is undefined.
    float c = std::clamp(v * inverseCell_, -kCellLimit, kCellLimit);
    // With 8 m cells, v = -4 gives c = -0.5 and i = 0, so the result is -1; v = -8 gives exactly
    // -1 and stays there.
    int i = int(c); // toward zero; one less below zero for the floor
    return i - (c < float(i));
}

SpatialGrid::Span SpatialGrid::spanOf(const Aabb& box) const {
    Span s;
    s.x0 = cellOf(box.min.x);
    s.z0 = cellOf(box.min.z);
    s.x1 = cellOf(box.max.x);
    s.z1 = cellOf(box.max.z);
    s.wide = s.columns() > kMaxColumns;
    return s;
}

bool SpatialGrid::contains(std::uint32_t item) const {
    return item < spans_.size() && spans_[item].present();
}

std::size_t SpatialGrid::bucketAt(std::uint64_t key) const {
    // Zero equals buckets_.size() here, so callers read it as missing.
    if (buckets_.empty())
        return 0;
    std::size_t mask = buckets_.size() - 1;
    // The probe ends because columnFor() keeps at least half the buckets empty.
    for (std::size_t b = bucketOf(key);; b = (b + 1) & mask) {
        std::uint64_t k = buckets_[b].key;
        if (k == key)
            return b;
        if (k == kEmpty)
            return buckets_.size();
    }
}

std::vector<SpatialGrid::Entry>& SpatialGrid::column(int x, int z) {
    std::size_t b = bucketAt(keyOf(x, z));
    ENGINE_ASSERT(b < buckets_.size(), "grid lost track of a column");
    return buckets_[b].entries;
}

std::vector<SpatialGrid::Entry>& SpatialGrid::columnFor(int x, int z) {
    // Growing comes before probing because it moves the buckets. A table of 64 takes 32 columns,
    // and the next call doubles it.
    if ((columns_ + 1) * 2 > buckets_.size())
        grow();
    std::uint64_t key = keyOf(x, z);
    std::size_t mask = buckets_.size() - 1;
    for (std::size_t b = bucketOf(key);; b = (b + 1) & mask) {
        Bucket& bucket = buckets_[b];
        if (bucket.key == key)
            return bucket.entries;
        if (bucket.key == kEmpty) {
            bucket.key = key;
            ++columns_;
            return bucket.entries;
        }
    }
}

void SpatialGrid::grow() {
    std::vector<Bucket> old = std::move(buckets_);
    std::size_t size = std::max<std::size_t>(64, old.size() * 2);
    buckets_ = std::vector<Bucket>(size);
    // The top bits of the hash pick the bucket: size 64 gives shift 58, leaving 0 to 63. The
    // rehash below depends on the new value.
    shift_ = 64 - unsigned(std::countr_zero(size));
    std::size_t mask = size - 1;
    for (Bucket& bucket : old) {
        if (bucket.key == kEmpty)
            continue;
        std::size_t b = bucketOf(bucket.key);
        while (buckets_[b].key != kEmpty)
            b = (b + 1) & mask;
        buckets_[b] = std::move(bucket);
    }
}

SpatialGrid::Entry& SpatialGrid::entryIn(std::vector<Entry>& entries, std::uint32_t item) {
    auto at = std::find_if(entries.begin(), entries.end(), [item](const Entry& e) { return e.item == item; });
    ENGINE_ASSERT(at != entries.end(), "grid lost track of an item");
    return *at;
}

void SpatialGrid::place(std::uint32_t item, const Span& span, const Entry& entry) {
    spans_[item] = span;
    if (span.wide) {
        wide_.push_back(entry);
        return;
    }
    for (int x = span.x0; x <= span.x1; ++x)
        for (int z = span.z0; z <= span.z1; ++z)
            columnFor(x, z).push_back(entry);
}

void SpatialGrid::unplace(std::uint32_t item, const Span& span) {
    auto drop = [item](std::vector<Entry>& entries) {
        // Order within a list is free, so the last entry fills the gap.
        entryIn(entries, item) = entries.back();
        entries.pop_back();
    };
    if (span.wide) {
        drop(wide_);
        return;
    }
    for (int x = span.x0; x <= span.x1; ++x)
        for (int z = span.z0; z <= span.z1; ++z)
            drop(column(x, z));
}

void SpatialGrid::insert(std::uint32_t item, const Aabb& box, std::uint32_t tag) {
    // Slots added here hold the default span, which reads as absent.
    if (item >= spans_.size())
        spans_.resize(std::size_t(item) + 1);
    ENGINE_ASSERT(!spans_[item].present(), "item is already in the grid; use move() to change its box");
    place(item, spanOf(box), Entry{box, item, tag});
}

void SpatialGrid::move(std::uint32_t item, const Aabb& box) {
    ENGINE_ASSERT(contains(item), "item is not in the grid; use insert() first");
    Span old = spans_[item];
    Span now = spanOf(box);
    if (now.sameCells(old) && !now.wide) {
        // Each column has its own copy of the box, and queries test that copy, so all must change.
        for (int x = old.x0; x <= old.x1; ++x)
            for (int z = old.z0; z <= old.z1; ++z)
                entryIn(column(x, z), item).box = box;
        return;
    }
    // Copied out before unplace() drops the entries, because the tag is stored nowhere else.
    Entry e = old.wide ? entryIn(wide_, item) : entryIn(column(old.x0, old.z0), item);
    e.box = box;
    unplace(item, old);
    place(item, now, e);
}

void SpatialGrid::setTag(std::uint32_t item, std::uint32_t tag) {
    ENGINE_ASSERT(contains(item), "item is not in the grid; use insert() first");
    const Span& s = spans_[item];
    if (s.wide) {
        entryIn(wide_, item).tag = tag;
        return;
    }
    for (int x = s.x0; x <= s.x1; ++x)
        for (int z = s.z0; z <= s.z1; ++z)
            entryIn(column(x, z), item).tag = tag;
}

void SpatialGrid::remove(std::uint32_t item) {
    if (!contains(item))
        return;
    unplace(item, spans_[item]);
    spans_[item] = Span{};
}

} // namespace engine
