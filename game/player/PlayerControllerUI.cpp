/*
 * Switches the look pad and the move joystick from the DisablePlayerControl event, to which it is
 * subscribed only between onEnable and onDisable.
 */
#include "game/player/PlayerControllerUI.h"

#include "engine/core/Registry.h"
#include "game/flow/AiEventSystem.h"

void PlayerControllerUI::onEnable() {
    AiEventSystem::DisablePlayerControl.subscribe<&PlayerControllerUI::DisableRotation>(*this);
}

void PlayerControllerUI::onDisable() {
    AiEventSystem::DisablePlayerControl.unsubscribe<&PlayerControllerUI::DisableRotation>(*this);
}

// The flag means "disable", so it is inverted for setEnabled. Each control is tested by itself, so
// a missing pad does not keep the joystick from switching.
void PlayerControllerUI::DisableRotation(bool _enable) {
    if (touch::TouchPad* pad = rotationControl.get())
        pad->setEnabled(!_enable);
    if (touch::TouchJoystick* stick = movementControl.get())
        stick->setEnabled(!_enable);
}

void PlayerControllerUI::registerType() {
    engine::Registry::add<PlayerControllerUI>("PlayerControllerUI")
        .field("rotationControl", &PlayerControllerUI::rotationControl)
        .field("movementControl", &PlayerControllerUI::movementControl);
}
