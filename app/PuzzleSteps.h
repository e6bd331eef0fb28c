#pragma once

namespace app {

// The scenario steps "tapObject", "tapText", "report" and "loadScene" (docs/trace.md).
void addPuzzleSteps();

} // namespace app
