#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "platform/touch/TouchJoystick.h"
#include "platform/touch/TouchPad.h"

// Takes the move joystick and the look pad away from the player while a guard attacks, and gives them
// back afterwards (AiEventSystem.DisablePlayerControl). Reacts only while enabled. Main thread only; the
// handler is safe from inside any raise.
class PlayerControllerUI : public engine::Component {
public:
    engine::Ref<touch::TouchPad> rotationControl;      // the look pad; set in content
    engine::Ref<touch::TouchJoystick> movementControl; // the move joystick; set in content

    // true takes both controls away (disables them), false gives them back; a missing one is skipped.
    void DisableRotation(bool _enable);

    // "PlayerControllerUI": rotationControl, movementControl.
    static void registerType();

protected:
    void onEnable() override;
    void onDisable() override;
};
