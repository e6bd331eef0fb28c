/*
 * Holds a handful of program-wide settings in one file-wide state: setters store a value, getters
 * return it, and nothing here acts on them. Quit requests and quality changes also leave a trace
 * record. A Reset puts every setting back to its default, which also withdraws a quit request.
 */
#include "engine/device/Application.h"

#include "engine/core/Reset.h"
#include "engine/core/Trace.h"

#include <algorithm>
#include <string>

namespace engine {

namespace {
struct State {
    bool quit = false;
    bool neverSleep = false;
    int quality = 0;
    Application::CursorLock cursor = Application::CursorLock::None;
};
State applicationState;
const bool applicationRegistered = (Reset::add([] { applicationState = State{}; }), true);
} // namespace

void Application::quit() {
    (void)applicationRegistered;
    if (applicationState.quit)
        return;
    applicationState.quit = true;
    Trace::record("device", "quit");
}

bool Application::quitRequested() {
    return applicationState.quit;
}

void Application::setScreenNeverSleep(bool neverSleep) {
    (void)applicationRegistered;
    applicationState.neverSleep = neverSleep;
}

bool Application::screenNeverSleep() {
    return applicationState.neverSleep;
}

void Application::setQualityLevel(int level, bool applyExpensiveChanges) {
    (void)applicationRegistered;
    // Clamped before the comparison below, so what counts is the level in effect: asking for 7
    // while at 2 gives 2 and records nothing, unless expensive changes are requested.
    level = std::clamp(level, 0, qualityLevelCount - 1);
    if (applyExpensiveChanges) {
        applicationState.quality = level;
        Trace::record("device", "quality " + std::to_string(level) + " expensive");
        return;
    }
    if (level == applicationState.quality)
        return;
    applicationState.quality = level;
    Trace::record("device", "quality " + std::to_string(level));
}

int Application::qualityLevel() {
    return applicationState.quality;
}

void Application::setCursorLock(CursorLock lock) {
    (void)applicationRegistered;
    applicationState.cursor = lock;
}

Application::CursorLock Application::cursorLock() {
    return applicationState.cursor;
}

} // namespace engine
