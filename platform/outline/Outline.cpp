#include "platform/outline/Outline.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"

#include <vector>

namespace outline {

void Outline::onEnable() {
    (void)registered_;
    if (outlined())
        return;
    auto& set = set_;
    index_ = set.size();
    set.push_back(this);
    engine::Trace::record("outline", "on " + entity().path());
}

void Outline::onDisable() {
    if (!outlined())
        return;
    auto& set = set_;
    const std::size_t at = index_;
    index_ = npos;
    // A program reset may have emptied the set before the world's objects go.
    if (at >= set.size() || set[at] != this)
        return;
    // Keeps switch-on order: the few objects after this one move down by one.
    set.erase(set.begin() + std::ptrdiff_t(at));
    for (std::size_t i = at; i < set.size(); ++i)
        set[i]->index_ = i;
    engine::Trace::record("outline", "off " + entity().path());
}

void Outline::registerType() {
    static const bool done = [] {
        engine::Registry::add<Outline>("Outline")
            .field("color", &Outline::color)
            .field("width", &Outline::width);
        return true;
    }();
    (void)done;
}

} // namespace outline
