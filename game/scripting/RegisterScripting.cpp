#include "game/scripting/RegisterScripting.h"

#include "game/scripting/TaskSystem.h"

void registerScripting() {
    // Registrations survive resets, and a type name may be registered only once.
    static const bool done = [] {
        TaskSystem::registerType();
        return true;
    }();
    (void)done;
}
