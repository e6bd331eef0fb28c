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
State state;
const bool registered = (Reset::add([] { state = State{}; }), true);
} // namespace

void Application::quit() {
    (void)registered;
    if (state.quit)
        return;
    state.quit = true;
    Trace::record("device", "quit");
}

bool Application::quitRequested() {
    return state.quit;
}

void Application::setScreenNeverSleep(bool neverSleep) {
    (void)registered;
    state.neverSleep = neverSleep;
}

bool Application::screenNeverSleep() {
    return state.neverSleep;
}

void Application::setQualityLevel(int level, bool applyExpensiveChanges) {
    (void)registered;
    level = std::clamp(level, 0, qualityLevelCount - 1);
    if (applyExpensiveChanges) {
        state.quality = level;
        Trace::record("device", "quality " + std::to_string(level) + " expensive");
        return;
    }
    if (level == state.quality)
        return;
    state.quality = level;
    Trace::record("device", "quality " + std::to_string(level));
}

int Application::qualityLevel() {
    return state.quality;
}

void Application::setCursorLock(CursorLock lock) {
    (void)registered;
    state.cursor = lock;
}

Application::CursorLock Application::cursorLock() {
    return state.cursor;
}

} // namespace engine
