/*
 * Stores the calls of an event list and runs them in order. Both forms of invoke() end in run(),
 * after the type check; bind() replaces the target and call of a slot that add() made, keeping its
 * description.
 */
#include "engine/core/EventList.h"

#include "engine/core/Assert.h"
#include "engine/core/Trace.h"

namespace engine {

std::string parameterListText(const std::vector<EventParameter>& parameters) {
    std::string out = "(";
    // Past the opening bracket, size is over 1, so the separator precedes later names; no
    // parameters give "()".
    for (const EventParameter& p : parameters)
        out += (out.size() > 1 ? ", " : "") + std::string(p.name);
    return out + ")";
}

void EventList::add(std::function<void()> call, std::string description) {
    bindings_.push_back(
        {ObjectId{}, [call = std::move(call)](Object*, EventValues) { call(); }, std::move(description)});
}

void EventList::bind(std::size_t slot, ObjectId target, std::function<void(Object*, EventValues)> call) {
    ENGINE_ASSERT(slot < bindings_.size(), "EventList::bind: no binding at this slot");
    bindings_[slot].target = target;
    bindings_[slot].call = std::move(call);
}

void EventList::checkTypes(const std::vector<EventParameter>& given) const {
    ENGINE_ASSERT(given == raises_, "an event list is raised or listened to with values of other types "
                                    "than it declares");
}

void EventList::invoke() const {
    // Tested before the types, so an empty list that declares values passes here too.
    if (bindings_.empty())
        return;
    checkTypes({});
    run({});
}

void EventList::run(EventValues values) const {
    const std::vector<Binding> snapshot = bindings_;
    // Read before the loop: a binding may destroy this list, so no member is touched once calls
    // begin.
    const bool traced = !everyFrame_;
    for (const Binding& b : snapshot) {
        // A slot added without a call and not yet bound; calling an empty std::function would
        // throw.
        if (!b.call)
            continue;
        Object* target = b.target.isNull() ? nullptr : Object::resolve(b.target);
        if (!b.target.isNull() && !target)
            continue;
        if (traced && !b.description.empty())
            Trace::record("call", b.description);
        b.call(target, values);
    }
}

} // namespace engine
