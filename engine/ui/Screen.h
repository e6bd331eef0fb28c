#pragma once

namespace engine {

// The size of the screen the canvases cover. Headless runs keep the default; a window sets its own.
// [Units: pixels] [Limit: > 0] default 1920 x 1080
class Screen {
public:
    static int width();
    static int height();
    static void setSize(int width, int height);
};

} // namespace engine
