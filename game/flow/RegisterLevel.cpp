#include "game/flow/RegisterLevel.h"

#include "game/flow/GamePlayManager.h"
#include "game/flow/LevelHandler.h"
#include "game/flow/LevelManager.h"

void registerLevel() {
    // Registrations survive resets, and a type name may be registered only once.
    static const bool done = [] {
        LevelManager::registerType();
        LevelHandler::registerType();
        GamePlayManager::registerType();
        return true;
    }();
    (void)done;
}
