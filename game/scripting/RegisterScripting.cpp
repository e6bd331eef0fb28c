/*
 * Adds the component types to the registry through one list of registerType calls. The list is the
 * initialiser of a function-local static, so it runs on the first call only, and a second thread
 * arriving meanwhile waits until it has finished. A further type belongs inside the lambda: a call
 * placed after it would run each time and register its name twice.
 */
#include "game/scripting/RegisterScripting.h"

#include "game/scripting/Chnageplayerposition.h"
#include "game/scripting/DESTROYER.h"
#include "game/scripting/DestroyAfter.h"
#include "game/scripting/DistanceEventTrigger.h"
#include "game/scripting/HandBookManager.h"
#include "game/scripting/HandbookTrigger.h"
#include "game/scripting/LevelEventTrigger.h"
#include "game/scripting/LevelFailOnAttack.h"
#include "game/scripting/ObjectTotalCounter.h"
#include "game/scripting/OnEnableEvent.h"
#include "game/scripting/Play_Animation.h"
#include "game/scripting/PlayerTeleporter.h"
#include "game/scripting/SPAWNER.h"
#include "game/scripting/ShowHideObject.h"
#include "game/scripting/Spawn_CaptureScene.h"
#include "game/scripting/TaskSystem.h"
#include "game/scripting/TriggerEvent.h"
#include "game/scripting/VEXEventSystem.h"
#include "platform/characters/RegisterCharacters.h"
#include "platform/waypoints/RegisterWaypoints.h"

void registerScripting() {
    // Registrations survive resets, and a type name may be registered only once.
    static const bool done = [] {
        waypoints::registerWaypoints();
        characters::registerCharacters();
        TaskSystem::registerType();
        OnEnableEvent::registerType();
        LevelFailOnAttack::registerType();
        VEXEventSystem::registerType();
        LevelEventTrigger::registerType();
        TriggerEvent::registerType();
        DistanceEventTrigger::registerType();
        ShowHideObject::registerType();
        DestroyAfter::registerType();
        Chnageplayerposition::registerType();
        PlayerTeleporter::registerType();
        Spawn_CaptureScene::registerType();
        Play_Animation::registerType();
        SPAWNER::registerType();
        DESTROYER::registerType();
        HandBookManager::registerType();
        HandbookTrigger::registerType();
        ObjectTotalCounter::registerType();
        // The value carries no meaning; the static just needs something to be initialised with,
        // and the cast to void below keeps the compiler from warning about an unused variable.
        return true;
    }();
    (void)done;
}
