/*
 * Supplies look motion from the holding finger or the virtual axes, and runs the use hooks on
 * updates where the pad is touched. Unlike the joystick's value, the result is not clamped.
 */
#include "platform/touch/TouchPad.h"

#include "engine/core/Registry.h"
#include "engine/input/Input.h"

namespace touch {

TouchPad::TouchPad() {
    wantHooks(engine::HookUpdate);
}

glm::vec2 TouchPad::look() const {
    if (!isActiveAndEnabled())
        return glm::vec2(0.0f);
    // A resting finger gives zero here and does not fall through to the axes.
    if (finger())
        return fingerDelta();
    return {engine::Input::axis(engine::Input::LookX), engine::Input::axis(engine::Input::LookY)};
}

bool TouchPad::touched() const {
    return isActiveAndEnabled() && (finger() || look() != glm::vec2(0.0f));
}

void TouchPad::onUpdate() {
    if (!touched())
        return;
    UseHooks<TouchPad>::run(*this);
}

void TouchPad::registerType() {
    engine::Registry::add<TouchPad>("TouchPad");
}

} // namespace touch
