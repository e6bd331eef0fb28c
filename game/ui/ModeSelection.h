#pragma once

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "game/flow/Modes.h"

#include <vector>

// The mode menu: which modes are unlocked (the decimal Modes values in playerPref.modeSelection, "1" at
// first), which one is chosen, and unlocking a mode by a rewarded ad. When the menu is enabled, the lock
// overlay of each unlocked mode is hidden; element k of UnlockModeButtons covers the mode of value k + 1.
// A saved element that is not a number, or names a mode without an overlay, is skipped with one error
// line. Every operation is safe from inside a button click, a message-box answer or an ad callback.
class ModeSelection : public engine::Component {
public:
    std::vector<engine::Ref<engine::Entity>> UnlockModeButtons; // lock overlays, in mode order from Story
    int UnlockSelectionID = 0;                                  // the mode the pending rewarded ad unlocks

    // Sets the game manager's CurrentMode (mode buttons, each bound with its Modes value).
    void SelectMode(int modes);
    // "Watch add to unlock this mode" (Yes, No); Yes shows a rewarded ad that unlocks `modeId`.
    void OnLockButtonClick(int modeId);
    // The rewarded ad's grant: unlocks UnlockSelectionID, saves, and refreshes the overlays.
    void UnlockSeletedMode();
    // Unlocks `mode` in the saved-data cache and saves it (logs "mode to unlock is <value>"). Needs no
    // menu; used when play reaches a level that unlocks a mode.
    static void ModeUnlocked(Modes mode);

    // "ModeSelection": UnlockModeButtons, UnlockSelectionID; SelectMode, OnLockButtonClick (int) and
    // UnlockSeletedMode as operations content may bind.
    static void registerType();

protected:
    void onEnable() override;

private:
    void refresh();
};
