/*
 * Passes screen requests on through a static table of function pointers, each tested on its own so
 * a partly filled table still works.
 */
#include "game/flow/MenuScreens.h"

#include "engine/core/Reset.h"

MenuScreens MenuScreens::hooks;

namespace {
const bool menuScreensRegistered = [] {
    // Assigning an empty MenuScreens puts every pointer back to null.
    engine::Reset::add([] { MenuScreens::hooks = {}; });
    return true;
}();
} // namespace

void MenuScreens::showLoadingScreen(bool active) {
    (void)menuScreensRegistered;
    if (hooks.loadingScreen)
        hooks.loadingScreen(active);
}

void MenuScreens::showTopBar(bool active) {
    if (hooks.topBar)
        hooks.topBar(active);
}

void MenuScreens::showMenu(Menus type) {
    if (hooks.loadMenu)
        hooks.loadMenu(type);
}

void MenuScreens::showPopup(Popups type) {
    if (hooks.loadPopup)
        hooks.loadPopup(type);
}
