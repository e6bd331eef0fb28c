#include "game/ui/RegisterUi.h"

#include "game/ui/LoadingMenu.h"
#include "game/ui/MessageBox.h"
#include "game/ui/UIManager.h"

void registerUi() {
    // Registrations survive resets, and a type name may be registered only once.
    static const bool done = [] {
        UIManager::registerType();
        MessageBox::registerType();
        LoadingMenu::registerType();
        return true;
    }();
    (void)done;
}
