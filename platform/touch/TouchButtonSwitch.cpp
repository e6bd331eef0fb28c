/*
 * Relays a disable event to the touch buttons that match its key. Buttons are looked up anew for
 * each event and nothing is remembered, so a button created afterwards is not affected by an
 * earlier event.
 */
#include "platform/touch/TouchButtonSwitch.h"

#include "engine/core/Registry.h"
#include "game/flow/EventsManager.h"
#include "platform/touch/TouchButton.h"

namespace touch {

void TouchButtonSwitch::DisableButton(std::string key, bool state) {
    // The event's state means "disabled", hence the negation.
    for (TouchButton* button : TouchButton::named(key))
        button->setInteractable(!state);
}

void TouchButtonSwitch::onEnable() {
    EventsManager::DisableButton.subscribe<&TouchButtonSwitch::DisableButton>(*this);
}

void TouchButtonSwitch::onDisable() {
    EventsManager::DisableButton.unsubscribe<&TouchButtonSwitch::DisableButton>(*this);
}

void TouchButtonSwitch::registerType() {
    engine::Registry::add<TouchButtonSwitch>("TouchButtonSwitch");
}

} // namespace touch
