#pragma once

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "game/economy/UnlockType.h"

// On the button of a mode unlocked by play time. When enabled it reloads the saved-data cache and
// applies buttonType: a MiniLevelMode button is interactable with lockImage hidden, and OnMiniLevelUnlocked
// runs, once "miniLevelModeUnlocked" holds 1; before that it is non-interactable with lockImage shown.
// Trace (kind "ui"): "interactable <button path> true|false". None changes nothing; any other value gives one
// "ArgumentOutOfRangeException" error line with the value.
class ButtonUnlocker : public engine::Component {
public:
    UnlockType buttonType = UnlockType::None;
    engine::Ref<engine::Button> miniLevelModeBtn;
    engine::Ref<engine::Entity> lockImage;

    void UnlockButton();
    // Runs when the mini-level mode is found unlocked; nothing more happens here.
    void OnMiniLevelUnlocked();

    // "ButtonUnlocker": the fields above as content fields.
    static void registerType();

protected:
    void onEnable() override;
};
