#pragma once

namespace app {

// The scenario step that moves the headless wall clock on: {"advanceClock": 24} (hours, 0 to 8760), so a
// scenario can come back on another day. Program wiring: registerEverything() installs it once.
void addClockStep();

} // namespace app
