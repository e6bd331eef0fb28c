#include "game/puzzles/RegisterPuzzles.h"

#include "game/puzzles/DemoSecuritySystem.h"
#include "game/puzzles/DoorBehaviourTriggered.h"
#include "game/puzzles/DoorCodeText.h"
#include "game/puzzles/DoorLock_Controller.h"

void registerPuzzles() {
    static bool done = false;
    if (done)
        return;
    done = true;
    DemoSecuritySystem::registerType();
    DoorCodeText::registerType();
    DoorLock_Controller::registerType();
    DoorBehaviourTriggered::registerType();
}
