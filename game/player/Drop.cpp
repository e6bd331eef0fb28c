/*
 * Accepts an icon released over this slot. It puts the icon under the slot, has the icon's
 * InventorySystem save both ends of the move, and marks the slot filled. The checks come before
 * the first change, so a refused drop leaves Dropped false and Drag::onEndDrag takes the icon
 * back.
 */
#include "game/player/Drop.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/UiRect.h"
#include "game/player/Drag.h"
#include "game/player/InventorySystem.h"

#include <fmt/format.h>

void Drop::onDrop(const engine::PointerEvent& event) {
    if (filled)
        return;
    engine::Entity* dragged = event.dragged.get();
    Drag* icon = dragged ? dragged->getComponent<Drag>() : nullptr;
    if (!icon)
        return;
    InventorySystem* screen = icon->IS.get();
    if (!screen)
        return;
    icon->drop = engine::Ref<Drop>(*this);
    icon->Dropped = true;
    dragged->transform().setParent(&entity().transform(), false);
    if (auto* rect = dragged->getComponent<engine::UiRect>())
        rect->setPosition({0.0f, 0.0f});
    icon->startPosition = glm::vec3(0.0f);
    // Cleared while the icon still holds its old place, and before the target is written: a drop
    // back on slot 3 saves "" and then the name, so the item is kept.
    screen->UpdateSlot(int(icon->currentSlotType), icon->SlotPosition, "");
    icon->SlotPosition = SlotPosition;
    icon->currentSlotType = currentSlotType;
    screen->UpdateSlot(int(currentSlotType), SlotPosition, dragged->name());
    filled = true;
    engine::Trace::record("ui",
                          fmt::format("drop {} {} {}", dragged->name(),
                                      currentSlotType == SlotType::Bag ? "Bag" : "Inventory", SlotPosition));
}

void Drop::registerType() {
    engine::Registry::add<Drop>("Drop")
        .field("SlotPosition", &Drop::SlotPosition)
        .field("SlotName", &Drop::SlotName)
        .field("currentSlotType", &Drop::currentSlotType);
}
