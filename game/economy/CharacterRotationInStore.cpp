/*
 * Adds small turns to a preview character while a joystick drives it, and undoes them all on
 * disable. The rotation saved in onCreate is the one restored, so it must be taken before any
 * turning.
 */
#include "game/economy/CharacterRotationInStore.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"

#include <glm/gtc/quaternion.hpp>

void CharacterRotationInStore::onCreate() {
    if (engine::Entity* turned = character.get())
        initialRotation = turned->transform().localRotation();
}

void CharacterRotationInStore::RotateCharacter() {
    const touch::TouchJoystick* stick = joystick.get();
    if (!stick)
        return;
    rotationValue = stick->horizontal();
    if (engine::Entity* turned = character.get()) {
        engine::Transform& t = turned->transform();
        // Multiplying on the right applies the turn in the character's own axes, on top of its
        // present rotation. An axis of 0.5 with speed 2 turns it by 1 degree per call.
        t.setLocalRotation(t.localRotation() *
                           glm::angleAxis(glm::radians(rotationValue * speed), glm::vec3(0.0f, 1.0f, 0.0f)));
    }
}

void CharacterRotationInStore::onDisable() {
    if (engine::Entity* turned = character.get())
        turned->transform().setLocalRotation(initialRotation);
}

void CharacterRotationInStore::registerType() {
    engine::Registry::add<CharacterRotationInStore>("CharacterRotationInStore")
        .field("character", &CharacterRotationInStore::character)
        .field("joystick", &CharacterRotationInStore::joystick)
        .field("speed", &CharacterRotationInStore::speed)
        .operation("RotateCharacter", &CharacterRotationInStore::RotateCharacter);
}
