#include "engine/core/EventList.h"

#include "engine/core/Trace.h"

namespace engine {

void EventList::add(std::function<void()> call, std::string description) {
    bindings_.push_back({ObjectId{}, [call = std::move(call)](Object*) { call(); }, std::move(description)});
}

void EventList::invoke() const {
    if (bindings_.empty())
        return;
    const std::vector<Binding> snapshot = bindings_;
    const bool traced = !everyFrame_;
    for (const Binding& b : snapshot) {
        Object* target = b.target.isNull() ? nullptr : Object::resolve(b.target);
        if (!b.target.isNull() && !target)
            continue;
        if (traced && !b.description.empty())
            Trace::record("call", b.description);
        b.call(target);
    }
}

} // namespace engine
