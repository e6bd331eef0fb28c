#pragma once

#include "engine/core/Entity.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace engine {

// A list of never-dangling references that a hot loop walks for about the cost of plain pointers. Each
// entry keeps its object's address beside its id; the addresses are trusted while no object has been
// destroyed since the list last checked them (Object::destroyedCount()), and the first read after any
// destruction checks every entry once against the object table. Reads as a list of Ref<T>; entries are
// written only through its operations, so no address outlives the check that made it. Main thread only.
template <class T>
class RefList {
    struct Entry {
        T* object = nullptr; // what `ref` resolved to when last checked
        Ref<T> ref;
    };

public:
    using value_type = Ref<T>;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Ref<T>;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Ref<T>;

        const_iterator() = default;
        Ref<T> operator*() const { return at_->ref; }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++at_;
            return before;
        }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;

    private:
        friend class RefList;
        explicit const_iterator(const Entry* at) : at_(at) {}
        const Entry* at_ = nullptr;
    };

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void reserve(std::size_t capacity) { entries_.reserve(capacity); }
    void clear() { entries_.clear(); }
    // Drops entries past `count`, or appends null ones up to it.
    void resize(std::size_t count) { entries_.resize(count); }
    void push_back(Ref<T> ref) { entries_.push_back({ref.get(), ref}); }
    void set(std::size_t index, Ref<T> ref) { entries_[index] = {ref.get(), ref}; }
    bool contains(Ref<T> ref) const {
        for (const Entry& e : entries_)
            if (e.ref == ref)
                return true;
        return false;
    }

    Ref<T> operator[](std::size_t index) const { return entries_[index].ref; }
    // The live object of entry `index`, or nullptr: what (*this)[index].get() gives, without the table
    // lookup while nothing has been destroyed. Safe between calls that destroy objects.
    T* get(std::size_t index) const {
        if (checkedAt_ != Object::destroyedCount()) [[unlikely]]
            recheck();
        return entries_[index].object;
    }

    const_iterator begin() const { return const_iterator(entries_.data()); }
    const_iterator end() const { return const_iterator(entries_.data() + entries_.size()); }

private:
    // Out of line: destructions between walks are rare next to the walks.
    [[gnu::noinline]] void recheck() const {
        for (Entry& e : entries_)
            e.object = e.ref.get();
        checkedAt_ = Object::destroyedCount();
    }

    // Mutable: a read may refresh the addresses, which changes nothing a reader can see.
    mutable std::vector<Entry> entries_;
    // Every entry's address is its reference's object while destroyedCount() equals this.
    mutable std::uint64_t checkedAt_ = Object::destroyedCount();
};

// Content form: an array of entity paths or nulls, as a list of Ref<Entity> reads.
template <>
struct Codec<RefList<Entity>> {
    static bool read(const Value& v, RefList<Entity>& out, ReadContext* ctx) {
        if (!detail::expect(v.isArray(), ctx, v, "an array"))
            return false;
        out.clear();
        out.resize(v.asArray().size());
        bool ok = true;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const Value& item = v.asArray()[i];
            if (item.isNull())
                continue;
            if (!detail::expect(item.isString(), ctx, item, "an entity path string or null") || !ctx) {
                ok = false;
                continue;
            }
            ctx->resolveEntity(item, item.asString(), [&out, i](Entity& e) { out.set(i, Ref<Entity>(e)); });
        }
        return ok;
    }
};

} // namespace engine
