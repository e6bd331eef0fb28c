#pragma once

#include "game/flow/Menus.h"
#include "game/flow/Popups.h"

// The game manager's way to the screens the UI manager owns. The UI manager sits above the game
// manager (its buttons call it), so it fills these in when it is created; each call reaches whichever
// UI manager is the instance then. Unset, or with no UI manager alive, a call does nothing. Emptied on
// reset. Main thread only; safe from inside any hook.
struct MenuScreens {
    using Switch = void (*)(bool);
    Switch loadingScreen = nullptr; // shows or hides the loading screen
    Switch topBar = nullptr;        // shows or hides the top bar
    void (*loadMenu)(Menus) = nullptr;
    void (*loadPopup)(Popups) = nullptr;

    static MenuScreens hooks;

    static void showLoadingScreen(bool active);
    static void showTopBar(bool active);
    static void showMenu(Menus type);
    static void showPopup(Popups type);
};
