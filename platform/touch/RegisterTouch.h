#pragma once

namespace touch {

// Registers the touch controls: TouchJoystick, TouchPad, TouchButton, TouchButtonSwitch. Idempotent.
void registerTouch();

} // namespace touch
