#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "platform/touch/TouchJoystick.h"

#include <glm/gtc/quaternion.hpp>

// Turns the store's preview character with an on-screen joystick, and puts it back when the store closes.
// The joystick's while-held list calls RotateCharacter once a frame while a finger holds it.
//
// When created it keeps the character's rotation (relative to its parent, which stays put); when disabled
// the character gets exactly that rotation back (the rotation itself is kept, not its Euler angles, so
// nothing drifts). No character: nothing is turned or restored.
class CharacterRotationInStore : public engine::Component {
public:
    engine::Ref<engine::Entity> character;
    engine::Ref<touch::TouchJoystick> joystick;
    float speed = 1.0f;         // [Units: degrees per call per unit of axis]
    float rotationValue = 0.0f; // the last axis value read [Limit: -1..1]

    // One step: nothing without a joystick; else rotationValue takes the joystick's horizontal axis and the
    // character turns about its own up axis by rotationValue * speed degrees.
    void RotateCharacter();

    // "CharacterRotationInStore": character, joystick, speed as content fields; RotateCharacter bound.
    static void registerType();

protected:
    void onCreate() override;
    void onDisable() override;

private:
    glm::quat initialRotation{1.0f, 0.0f, 0.0f, 0.0f};
};
