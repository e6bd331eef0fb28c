#include "game/flow/RegisterTutorial.h"

#include "game/flow/TutorialManager.h"

void registerTutorial() {
    // Registrations survive resets, and a type name may be registered only once.
    static const bool done = [] {
        Vex::TutorialManager::registerType();
        return true;
    }();
    (void)done;
}
