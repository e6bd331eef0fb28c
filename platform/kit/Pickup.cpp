/*
 * Passes a used item to the interaction manager and registers both carriable types through one
 * shared field list.
 */
#include "platform/kit/Pickup.h"

#include "platform/kit/InteractionManager.h"

namespace kit {

// pickUp does nothing while the hand is full, so no task completes then.
void Pickup::interact(InteractionManager& manager) {
    manager.pickUp(*this);
}

void Pickup::registerType() {
    auto type = engine::Registry::add<Pickup>("Pickup");
    describePickup(type);
}

void InventoryItem::registerType() {
    auto type = engine::Registry::add<InventoryItem>("InventoryItem");
    describePickup(type).field("itemType", &InventoryItem::itemType);
}

} // namespace kit
