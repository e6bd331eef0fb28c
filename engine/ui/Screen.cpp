/*
 * Holds one program-wide screen size that starts at 1920 x 1080 and returns to it on a reset.
 */
#include "engine/ui/Screen.h"

#include "engine/core/Assert.h"
#include "engine/core/Reset.h"

namespace engine {

namespace {
struct State {
    int width = 1920;
    int height = 1080;
};
State screenState;
// The comma expression runs the registration during static initialisation and leaves true as the
// value.
const bool screenRegistered = (Reset::add([] { screenState = State{}; }), true);
} // namespace

int Screen::width() {
    return screenState.width;
}
int Screen::height() {
    return screenState.height;
}

void Screen::setSize(int width, int height) {
    (void)screenRegistered;
    ENGINE_ASSERT(width > 0 && height > 0, "a screen is at least one pixel wide and high");
    screenState.width = width;
    screenState.height = height;
}

} // namespace engine
