#include "game/puzzles/RegisterPuzzles.h"

#include "game/puzzles/BottleRaycastDetector.h"
#include "game/puzzles/ChemicalBottle.h"
#include "game/puzzles/ChemicalLargeBottle.h"
#include "game/puzzles/DemoSecuritySystem.h"
#include "game/puzzles/DoorBehaviourTriggered.h"
#include "game/puzzles/DoorCodeText.h"
#include "game/puzzles/DoorLock_Controller.h"
#include "game/puzzles/DummyRandomBottleEnabler.h"
#include "game/puzzles/Flickering.h"
#include "game/puzzles/MoveCarTires.h"
#include "game/puzzles/NatureManager.h"
#include "game/puzzles/ObjectEffectController.h"

void registerPuzzles() {
    static bool done = false;
    if (done)
        return;
    done = true;
    DemoSecuritySystem::registerType();
    DoorCodeText::registerType();
    DoorLock_Controller::registerType();
    DoorBehaviourTriggered::registerType();
    ChemicalBottle::registerType();
    ChemicalLargeBottle::registerType();
    BottleRaycastDetector::registerType();
    DummyRandomBottleEnabler::registerType();
    Flickering::registerType();
    MoveCarTires::registerType();
    NatureManager::registerType();
    ObjectEffectController::registerType();
}
