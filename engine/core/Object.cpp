#include "engine/core/Object.h"

#include <vector>

namespace engine {

namespace {
// Slots are never reset: generations only grow, so an id from an earlier test never resolves. Slot 0 is
// the null id's and never issued.
struct Table {
    std::vector<detail::ObjectSlot> slots{detail::ObjectSlot{nullptr, 0}};
    std::vector<std::uint32_t> free;
    std::size_t live = 0;
};
Table& table() {
    static Table t;
    return t;
}
} // namespace

Object::Object() {
    Table& t = table();
    std::uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = std::uint32_t(t.slots.size());
        t.slots.emplace_back();
        slots_ = t.slots.data();
        slotCount_ = std::uint32_t(t.slots.size());
    }
    t.slots[index].object = this;
    id_ = {index, t.slots[index].generation};
    ++t.live;
}

Object::~Object() {
    Table& t = table();
    detail::ObjectSlot& slot = t.slots[id_.index];
    slot.object = nullptr;
    ++slot.generation;
    if (slot.generation == 0)
        slot.generation = 1;
    t.free.push_back(id_.index);
    --t.live;
    ++destroyed_;
}

std::size_t Object::liveCount() {
    return table().live;
}

} // namespace engine
