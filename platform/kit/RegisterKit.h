#pragma once

namespace kit {

// Registers the exploration kit's components: PlayerController, InputManager, InteractionManager, Note,
// Journal, Activatable, Pickup, InventoryItem, SwingDoor, SlidingDoor, and the ItemType names. Idempotent.
void registerKit();

} // namespace kit
