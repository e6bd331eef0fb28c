/*
 * Registers the component types of the menus, dialogs and direction aids with the engine's
 * registry, once per program run.
 */
#include "game/ui/RegisterUi.h"

#include "game/ui/AlertOnWrongDirectionTrigger.h"
#include "game/ui/ChangeDirectonalArrowPlayer.h"
#include "game/ui/DirectionalArrow.h"
#include "game/ui/GameQualitySetting.h"
#include "game/ui/LevelSelection.h"
#include "game/ui/LoadingMenu.h"
#include "game/ui/MessageBox.h"
#include "game/ui/ModeSelection.h"
#include "game/ui/PlayerSelection.h"
#include "game/ui/SettingHandler.h"
#include "game/ui/UIManager.h"
#include "game/ui/WrongDirectionUI.h"

// The work hangs on the initialisation of a static local: the first call runs the lambda, later
// calls find the value already set, and C++ makes concurrent first calls wait. A new component
// type for this group needs its own line in the lambda.
void registerUi() {
    // Registrations survive resets, and a type name may be registered only once.
    static const bool done = [] {
        UIManager::registerType();
        MessageBox::registerType();
        LoadingMenu::registerType();
        ModeSelection::registerType();
        LevelSelection::registerType();
        PlayerSelection::registerType();
        WrongDirectionUI::registerType();
        AlertOnWrongDirectionTrigger::registerType();
        DirectionalArrow::registerType();
        ChangeDirectonalArrowPlayer::registerType();
        SettingHandler::registerType();
        GameQualitySetting::registerType();
        return true;
    }();
    (void)done;
}
