#pragma once

struct ImDrawList;

namespace app {

// Draws the direction indicators of the scene's indicator registry over the canvases, where the registry
// last placed them: a ring on a target that is on screen, an arrow on the screen's inset edge pointing the
// way to turn otherwise. Screen points are bottom-left based; the draw list's are top-left based,
// `screenHeight` apart.
void drawIndicators(ImDrawList& list, float screenHeight);

} // namespace app
