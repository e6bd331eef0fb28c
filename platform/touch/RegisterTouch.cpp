/*
 * Adds the touch types to the engine's registry in one pass. The single `done` flag covers all
 * four, because their own registerType methods have no guard and would add their names again.
 */
#include "platform/touch/RegisterTouch.h"

#include "platform/touch/TouchButton.h"
#include "platform/touch/TouchButtonSwitch.h"
#include "platform/touch/TouchJoystick.h"
#include "platform/touch/TouchPad.h"

namespace touch {

void registerTouch() {
    static bool done = false;
    if (done)
        return;
    done = true;
    TouchJoystick::registerType();
    TouchPad::registerType();
    TouchButton::registerType();
    TouchButtonSwitch::registerType();
}

} // namespace touch
