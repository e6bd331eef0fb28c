#pragma once

#include "engine/core/Component.h"
#include "game/flow/Menus.h"
#include "game/flow/Popups.h"

// Put beside a menu or HUD button and bind its click to one of these. Without a UI manager (or an audio
// or ads manager) that part is skipped. Safe from inside any button click; main thread only.
class ButtonListener : public engine::Component {
public:
    Menus MenuType = Menus::None;
    Popups PopupType = Popups::None;

    // UIManager.LoadMenu(MenuType), then the tap sound.
    void MenuClick();
    // UIManager.LoadPopup(PopupType), then the tap sound.
    void PopupClick();
    // Asks the ads manager for a video interstitial.
    void OnSkipClick();

    // "ButtonListener": MenuType and PopupType as content fields; the three operations above.
    static void registerType();
};
