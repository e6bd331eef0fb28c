#pragma once

#include "engine/core/EventList.h"
#include "platform/touch/TouchControl.h"

namespace touch {

// The move stick. Its value is the finger's offset from the element's centre over half the element's
// smaller side, clamped to the unit disc (x right, y up = forward). With no finger on it, the virtual
// move axes (engine::Input::MoveX, MoveY) stand in for one, clamped the same way. Disabled: 0.
// `whileHeld` (content) is raised once every frame it is touched, after the use hooks.
class TouchJoystick : public TouchControl {
public:
    // "TouchJoystick": whileHeld (an event list).
    static void registerType();

    // Read live: this frame's input. [Limit: length <= 1]
    glm::vec2 value() const;
    float horizontal() const { return value().x; } // [Limit: -1..1]
    // A finger holds it, or the stand-in axes are off centre, while it is enabled.
    bool touched() const;

    // Called every frame the joystick is touched (see UseHooks).
    using UseHook = UseHooks<TouchJoystick>::Hook;
    static void addUseHook(UseHook hook) { UseHooks<TouchJoystick>::add(std::move(hook)); }

    TouchJoystick();

protected:
    void onUpdate() override;

private:
    engine::EventList whileHeld_;
};

} // namespace touch
