/*
 * Hides the gameplay UI while its panel is enabled and brings it back afterwards, finding objects
 * by name among all entities of the world.
 */
#include "game/ui/EnableAndDisableUI.h"

#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

#include <fmt/format.h>

namespace {
// The first object created with this name, active or not.
engine::Entity* named(std::string_view name) {
    for (const auto& e : engine::World::get().entities())
        if (e && !e->isDestroying() && e->name() == name)
            return e.get();
    return nullptr;
}

void show(engine::Entity* e, bool state) {
    if (!e || e->activeSelf() == state)
        return;
    e->setActive(state);
    engine::Trace::record("ui", fmt::format("show {} {}", e->path(), state));
}
} // namespace

void EnableAndDisableUI::onEnable() {
    // Kept as a reference so that onDisable shows this same object again without a second search
    // by name.
    hidden = engine::Ref<engine::Entity>(named(GameUiName));
    show(hidden.get(), false);
}

void EnableAndDisableUI::onDisable() {
    show(hidden.get(), true);
    // Looked up only now, since onEnable neither hides nor remembers it.
    show(named(HudName), true);
}

void EnableAndDisableUI::registerType() {
    engine::Registry::add<EnableAndDisableUI>("EnableAndDisableUI");
}
