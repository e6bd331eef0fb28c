/*
 * Stamps each virtual button with the frame number of its latest press and compares that stamp
 * with the current frame when a reader takes it. Nothing is queued: a second press before the take
 * only moves the stamp.
 */
#include "platform/kit/InputManager.h"

#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "game/flow/EventsManager.h"

namespace kit {

void InputManager::press(std::int64_t& button) {
    button = engine::Time::frameCount();
}

// Pressed at frame 100, a take succeeds at 100 or 101, but at 102 the difference is 2 and it
// fails. An idle button holds kNone, -10, which is already 10 frames old at frame 0.
bool InputManager::take(std::int64_t& button) {
    const bool pending = engine::Time::frameCount() - button <= 1;
    button = kNone;
    return pending;
}

void InputManager::InteractButtonPressed() {
    press(interact_);
}

void InputManager::ShowInventory() {
    press(inventory_);
}

// Has no hub subscription in onEnable; buttons reach it through the registered operation.
void InputManager::DropButtonPressed() {
    press(drop_);
}

void InputManager::onEnable() {
    EventsManager::OnInteractButtonPressed.subscribe<&InputManager::InteractButtonPressed>(*this);
    EventsManager::OnShowInventoryBtn.subscribe<&InputManager::ShowInventory>(*this);
}

void InputManager::onDisable() {
    EventsManager::OnInteractButtonPressed.unsubscribe<&InputManager::InteractButtonPressed>(*this);
    EventsManager::OnShowInventoryBtn.unsubscribe<&InputManager::ShowInventory>(*this);
}

void InputManager::registerType() {
    engine::Registry::add<InputManager>("InputManager")
        .operation("InteractButtonPressed", &InputManager::InteractButtonPressed)
        .operation("ShowInventory", &InputManager::ShowInventory)
        .operation("DropButtonPressed", &InputManager::DropButtonPressed);
}

} // namespace kit
