#include "platform/outline/Outline.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"

#include <vector>

namespace outline {

namespace {
// Raw pointers are safe here: a component leaves the set in onDisable, which runs before it is destroyed.
std::vector<Outline*>& outlinedSet() {
    static std::vector<Outline*> set;
    return set;
}
const bool registered = (engine::Reset::add([] { outlinedSet().clear(); }), true);
} // namespace

std::span<Outline* const> Outline::all() {
    return outlinedSet();
}

void Outline::onEnable() {
    (void)registered;
    if (outlined())
        return;
    auto& set = outlinedSet();
    index_ = set.size();
    set.push_back(this);
    engine::Trace::record("outline", "on " + entity().path());
}

void Outline::onDisable() {
    if (!outlined())
        return;
    auto& set = outlinedSet();
    // Keeps switch-on order: the few objects after this one move down by one.
    set.erase(set.begin() + std::ptrdiff_t(index_));
    for (std::size_t i = index_; i < set.size(); ++i)
        set[i]->index_ = i;
    index_ = npos;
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
