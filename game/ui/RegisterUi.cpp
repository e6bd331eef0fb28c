#include "game/ui/RegisterUi.h"

#include "game/ui/GameQualitySetting.h"
#include "game/ui/LevelSelection.h"
#include "game/ui/LoadingMenu.h"
#include "game/ui/MessageBox.h"
#include "game/ui/ModeSelection.h"
#include "game/ui/PlayerSelection.h"
#include "game/ui/SettingHandler.h"
#include "game/ui/UIManager.h"

void registerUi() {
    // Registrations survive resets, and a type name may be registered only once.
    static const bool done = [] {
        UIManager::registerType();
        MessageBox::registerType();
        LoadingMenu::registerType();
        ModeSelection::registerType();
        LevelSelection::registerType();
        PlayerSelection::registerType();
        SettingHandler::registerType();
        GameQualitySetting::registerType();
        return true;
    }();
    (void)done;
}
