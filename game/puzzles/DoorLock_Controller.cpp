/*
 * Gives level content operations that schedule the level-completed event and fire the lockopen
 * list. My_Event has an empty body but is still registered as an operation.
 */
#include "game/puzzles/DoorLock_Controller.h"

#include "engine/core/Registry.h"
#include "game/flow/EventsManager.h"

void DoorLock_Controller::LevelComplete() {
    // The lambda captures nothing, so it uses no state of this component when it runs.
    invoke("Waittocomp", 4.0, [] { EventsManager::OnLevelCompleted.raise(); });
}

void DoorLock_Controller::Lock_Anim() {
    lockopen.invoke();
}

void DoorLock_Controller::My_Event() {}

void DoorLock_Controller::registerType() {
    engine::Registry::add<DoorLock_Controller>("DoorLock_Controller")
        .field("dooropen", &DoorLock_Controller::dooropen)
        .field("lockopen", &DoorLock_Controller::lockopen)
        .operation("LevelComplete", &DoorLock_Controller::LevelComplete)
        .operation("Lock_Anim", &DoorLock_Controller::Lock_Anim)
        .operation("My_Event", &DoorLock_Controller::My_Event);
}
