#include "engine/core/EventList.h"

namespace engine {

void EventList::add(std::function<void()> call, std::string description) {
    bindings_.push_back({ObjectId{}, [call = std::move(call)](Object*) { call(); }, std::move(description)});
}

void EventList::invoke() const {
    if (bindings_.empty())
        return;
    const std::vector<Binding> snapshot = bindings_;
    for (const Binding& b : snapshot) {
        if (b.target.isNull())
            b.call(nullptr);
        else if (Object* target = Object::resolve(b.target))
            b.call(target);
    }
}

} // namespace engine
