#include "engine/ui/Screen.h"

#include "engine/core/Assert.h"
#include "engine/core/Reset.h"

namespace engine {

namespace {
struct State {
    int width = 1920;
    int height = 1080;
};
State state;
const bool registered = (Reset::add([] { state = State{}; }), true);
} // namespace

int Screen::width() {
    return state.width;
}
int Screen::height() {
    return state.height;
}

void Screen::setSize(int width, int height) {
    (void)registered;
    ENGINE_ASSERT(width > 0 && height > 0, "a screen is at least one pixel wide and high");
    state.width = width;
    state.height = height;
}

} // namespace engine
