/*
 * Registers the kit's item type names and then its components, in one call that does its work a
 * single time per process.
 */
#include "platform/kit/RegisterKit.h"

#include "platform/kit/Activatable.h"
#include "platform/kit/Door.h"
#include "platform/kit/InputManager.h"
#include "platform/kit/InteractionManager.h"
#include "platform/kit/ItemType.h"
#include "platform/kit/Pickup.h"
#include "platform/kit/PlayerController.h"
#include "platform/kit/Readable.h"

namespace kit {

void registerKit() {
    static bool done = false;
    if (done)
        return;
    // Set before the registrations run, so a call arriving from inside one of them returns at
    // once.
    done = true;
    registerItemTypeNames();
    PlayerController::registerType();
    InputManager::registerType();
    InteractionManager::registerType();
    Note::registerType();
    Journal::registerType();
    Activatable::registerType();
    Pickup::registerType();
    InventoryItem::registerType();
    SwingDoor::registerType();
    SlidingDoor::registerType();
}

} // namespace kit
