#pragma once

namespace engine {

// Program-wide switches that the game sets and the app loop (or the window) carries out.
class Application {
public:
    enum class CursorLock { None, Locked, Confined };

    // Asks the program to end; the app loop reads quitRequested() after each frame. The first request is
    // recorded in the trace as "device quit".
    static void quit();
    static bool quitRequested();

    // Keep the screen from dimming and locking while the game runs. default false
    static void setScreenNeverSleep(bool neverSleep);
    static bool screenNeverSleep();

    // Graphics quality. [Limit: 0..2, clamped] default 0. A change is recorded as "device quality <n>".
    // With `applyExpensiveChanges` the level's costly settings (anti-aliasing and the like) are applied at
    // once as well, whether or not the level changed; each such call is recorded as
    // "device quality <n> expensive".
    static void setQualityLevel(int level, bool applyExpensiveChanges = false);
    static int qualityLevel();
    static constexpr int qualityLevelCount = 3;

    // default None
    static void setCursorLock(CursorLock lock);
    static CursorLock cursorLock();
};

} // namespace engine
