/*
 * Moves an item icon between slots as one gesture. onBeginDrag frees the old slot and records
 * where the icon came from, onDrag carries it on a temporary holder, and onEndDrag tidies up.
 * Whether the icon goes home depends on Dropped, which Drop::onDrop sets, so the drop must be
 * delivered before onEndDrag runs. Two links must be in place before a drag: onEnable finds IS,
 * and InventorySystem fills in drop.
 */
#include "game/player/Drag.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/UiRect.h"
#include "game/player/Drop.h"
#include "game/player/InventorySystem.h"

#include <fmt/format.h>

void Drag::onEnable() {
    IS = engine::Ref<InventorySystem>();
    // The nearest ancestor with the component wins; with none, IS stays empty and Drop::onDrop
    // refuses the icon.
    for (engine::Transform* t = entity().transform().parent(); t; t = t->parent())
        if (auto* screen = t->entity().getComponent<InventorySystem>()) {
            IS = engine::Ref<InventorySystem>(*screen);
            return;
        }
}

void Drag::onStart() {
    if (auto* image = entity().getComponent<engine::Image>())
        thisImage = engine::Ref<engine::Image>(*image);
}

void Drag::onBeginDrag(const engine::PointerEvent&) {
    // Freed first, so letting go over the icon's own slot counts as a normal drop there.
    if (Drop* slot = drop.get())
        slot->filled = false;
    Dropped = false;
    InventorySystem* screen = IS.get();
    engine::Entity& holder = engine::World::get().createEntity("g", screen ? &screen->entity() : nullptr);
    g = engine::Ref<engine::Entity>(holder);
    if (engine::Transform* p = entity().transform().parent())
        parent = engine::Ref<engine::Entity>(p->entity());
    if (auto* rect = entity().getComponent<engine::UiRect>())
        startPosition = glm::vec3(rect->position(), 0.0f);
    if (engine::Image* image = thisImage.get())
        image->setRaycastTarget(false);
}

void Drag::onDrag(const engine::PointerEvent& event) {
    engine::Entity* holder = g.get();
    if (!holder)
        return;
    if (entity().transform().parent() != &holder->transform())
        entity().transform().setParent(&holder->transform(), false);
    if (auto* rect = entity().getComponent<engine::UiRect>())
        rect->setScreenPosition(event.position);
}

void Drag::onEndDrag(const engine::PointerEvent&) {
    if (!Dropped) {
        if (engine::Entity* slot = parent.get()) {
            // Taken off the holder before the holder is destroyed below, so the icon is no longer
            // its child.
            entity().transform().setParent(&slot->transform(), false);
            if (auto* rect = entity().getComponent<engine::UiRect>())
                rect->setPosition({startPosition.x, startPosition.y});
        }
        if (Drop* slot = drop.get())
            slot->filled = true;
        engine::Trace::record("ui", fmt::format("return {}", entity().name()));
    }
    if (engine::Image* image = thisImage.get())
        image->setRaycastTarget(true);
    if (engine::Entity* holder = g.get())
        engine::World::get().destroy(*holder);
    g = engine::Ref<engine::Entity>();
}

void Drag::registerType() {
    engine::Registry::add<Drag>("Drag");
}
