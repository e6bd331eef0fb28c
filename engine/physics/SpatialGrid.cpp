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
    return int(std::clamp(std::floor(v * inverseCell_), -kCellLimit, kCellLimit));
}

SpatialGrid::Span SpatialGrid::spanOf(const Aabb& box) const {
    Span s;
    s.x0 = cellOf(box.min.x);
    s.z0 = cellOf(box.min.z);
    s.x1 = cellOf(box.max.x);
    s.z1 = cellOf(box.max.z);
    return s;
}

bool SpatialGrid::contains(std::uint32_t item) const {
    return item < spans_.size() && spans_[item].present();
}

std::uint32_t SpatialGrid::columnAt(int x, int z) const {
    if (buckets_.empty())
        return kEmpty;
    std::uint64_t key = keyOf(x, z);
    std::size_t mask = buckets_.size() - 1;
    for (std::size_t b = bucketOf(key);; b = (b + 1) & mask) {
        const Bucket& bucket = buckets_[b];
        if (bucket.column == kEmpty || bucket.key == key)
            return bucket.column;
    }
}

std::vector<std::uint32_t>& SpatialGrid::findOrMake(int x, int z) {
    if ((columns_.size() + 1) * 2 > buckets_.size())
        grow();
    std::uint64_t key = keyOf(x, z);
    std::size_t mask = buckets_.size() - 1;
    for (std::size_t b = bucketOf(key);; b = (b + 1) & mask) {
        Bucket& bucket = buckets_[b];
        if (bucket.column == kEmpty) {
            bucket.key = key;
            bucket.column = std::uint32_t(columns_.size());
            return columns_.emplace_back();
        }
        if (bucket.key == key)
            return columns_[bucket.column];
    }
}

void SpatialGrid::grow() {
    std::vector<Bucket> old = std::move(buckets_);
    std::size_t size = std::max<std::size_t>(64, old.size() * 2);
    buckets_.assign(size, Bucket{});
    shift_ = 64 - unsigned(std::countr_zero(size));
    std::size_t mask = size - 1;
    for (const Bucket& bucket : old) {
        if (bucket.column == kEmpty)
            continue;
        std::size_t b = bucketOf(bucket.key);
        while (buckets_[b].column != kEmpty)
            b = (b + 1) & mask;
        buckets_[b] = bucket;
    }
}

void SpatialGrid::place(std::uint32_t item, const Span& span) {
    Span& s = spans_[item];
    s = span;
    if (span.columns() > kMaxColumns) {
        s.wideIndex = std::uint32_t(wide_.size());
        wide_.push_back(item);
        return;
    }
    s.wideIndex = kNotWide;
    for (int x = span.x0; x <= span.x1; ++x)
        for (int z = span.z0; z <= span.z1; ++z)
            findOrMake(x, z).push_back(item);
}

void SpatialGrid::unplace(std::uint32_t item, const Span& span) {
    if (span.wideIndex != kNotWide) {
        std::uint32_t moved = wide_.back();
        wide_[span.wideIndex] = moved;
        spans_[moved].wideIndex = span.wideIndex;
        wide_.pop_back();
        return;
    }
    for (int x = span.x0; x <= span.x1; ++x)
        for (int z = span.z0; z <= span.z1; ++z) {
            auto& column = columns_[columnAt(x, z)];
            auto at = std::find(column.begin(), column.end(), item);
            *at = column.back();
            column.pop_back();
        }
}

void SpatialGrid::insert(std::uint32_t item, const Aabb& box) {
    if (item >= spans_.size())
        spans_.resize(std::size_t(item) + 1);
    ENGINE_ASSERT(!spans_[item].present(), "item is already in the grid; use move() to change its box");
    place(item, spanOf(box));
}

void SpatialGrid::move(std::uint32_t item, const Aabb& box) {
    ENGINE_ASSERT(contains(item), "item is not in the grid; use insert() first");
    Span old = spans_[item];
    Span now = spanOf(box);
    if (now.x0 == old.x0 && now.z0 == old.z0 && now.x1 == old.x1 && now.z1 == old.z1)
        return;
    unplace(item, old);
    place(item, now);
}

void SpatialGrid::remove(std::uint32_t item) {
    if (!contains(item))
        return;
    unplace(item, spans_[item]);
    spans_[item] = Span{};
}

void SpatialGrid::clear() {
    spans_.clear();
    buckets_.clear();
    columns_.clear();
    wide_.clear();
    shift_ = 64;
}

} // namespace engine
