/*
 * Registers the HUD and menu widget types with the engine's registry, once per program run.
 */
#include "game/ui/RegisterWidgets.h"

#include "game/ui/AlphaClick.h"
#include "game/ui/ButtonListener.h"
#include "game/ui/CloseOnClick.h"
#include "game/ui/EnableAndDisableUI.h"
#include "game/ui/HUDStatus.h"
#include "game/ui/LevelInstruction.h"
#include "game/ui/TurnOnPause.h"

// Has its own static flag, separate from the one in registerUi, so each function runs its list
// once regardless of the other.
void registerWidgets() {
    // Registrations survive resets, and a type name may be registered only once.
    static const bool done = [] {
        ButtonListener::registerType();
        CloseOnClick::registerType();
        LevelInstruction::registerType();
        HUDStatus::registerType();
        EnableAndDisableUI::registerType();
        AlphaClick::registerType();
        TurnOnPause::registerType();
        return true;
    }();
    (void)done;
}
