/*
 * Ties one named timer to the enabled state: onEnable arms it, onDisable cancels it by the same
 * name, and step acts when it expires.
 */
#include "game/scripting/DestroyAfter.h"

#include "engine/core/Registry.h"
#include "engine/core/Visibility.h"

void DestroyAfter::onEnable() {
    invoke("DestroyAfter", double(Delay), [this] { step(); });
}

void DestroyAfter::onDisable() {
    cancelInvoke("DestroyAfter");
}

void DestroyAfter::step() {
    if (HideOnly)
        engine::Visibility::setActive(entity(), false);
    else
        engine::Visibility::destroy(entity());
}

void DestroyAfter::registerType() {
    engine::Registry::add<DestroyAfter>("DestroyAfter")
        .field("Delay", &DestroyAfter::Delay)
        .field("HideOnly", &DestroyAfter::HideOnly)
        .check([](const DestroyAfter& d, std::vector<engine::ContentCheck>& faults) {
            // The negated comparison also rejects NaN, for which a plain `Delay < 0` would be
            // false.
            if (!(d.Delay >= 0))
                faults.push_back({"Delay", "must be 0 or more seconds"});
        });
}
