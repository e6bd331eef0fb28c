#include "game/scripting/RegisterScripting.h"

#include "game/scripting/HandBookManager.h"
#include "game/scripting/HandbookTrigger.h"
#include "game/scripting/LevelFailOnAttack.h"
#include "game/scripting/ObjectTotalCounter.h"
#include "game/scripting/OnEnableEvent.h"
#include "game/scripting/TaskSystem.h"

void registerScripting() {
    // Registrations survive resets, and a type name may be registered only once.
    static const bool done = [] {
        TaskSystem::registerType();
        OnEnableEvent::registerType();
        LevelFailOnAttack::registerType();
        HandBookManager::registerType();
        HandbookTrigger::registerType();
        ObjectTotalCounter::registerType();
        return true;
    }();
    (void)done;
}
