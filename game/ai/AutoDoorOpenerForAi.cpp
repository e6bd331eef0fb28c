/*
 * Pairs a door's activatable with the enemies that walk into the volume: onTrigger both captures
 * the one and reacts to the other, and onStart schedules the check that removes an opener left
 * without a door.
 */
#include "game/ai/AutoDoorOpenerForAi.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "game/flow/Tags.h"
#include "platform/kit/InteractionManager.h"

void AutoDoorOpenerForAi::onStart() {
    invoke("RemoveWithoutDoor", 1.0, [this] {
        if (!_doorActivateScript.get())
            engine::World::get().destroy(entity());
    });
}

void AutoDoorOpenerForAi::onTrigger(engine::TriggerPhase phase, engine::Component& other) {
    if (phase != engine::TriggerPhase::Enter)
        return;
    engine::Entity& e = other.entity();
    // Runs before the tag test because the activatable need not be tagged as an enemy. Later
    // activatables are ignored while the first one lives.
    if (kit::Activatable* a = e.getComponent<kit::Activatable>(); a && !_doorActivateScript.get())
        _doorActivateScript = engine::Ref<kit::Activatable>(*a);
    if (!e.compareTag(Tags::Enemy))
        return;
    engine::Log::info(e.name() + " is enemy");
    if (kit::Activatable* a = _doorActivateScript.get()) {
        // The door is worked directly only when the scene has no InteractionManager to pass to the
        // activatable.
        if (kit::InteractionManager* m = engine::World::get().findObjectOfType<kit::InteractionManager>())
            a->interact(*m);
        else if (kit::Door* d = a->door())
            d->Interact();
    } else {
        engine::Log::info("Door activator does not exists");
    }
    if (disableOnTrigger)
        entity().setActive(false);
}

void AutoDoorOpenerForAi::registerType() {
    static const bool done = (engine::Registry::add<AutoDoorOpenerForAi>("AutoDoorOpenerForAi")
                                  .field("disableOnTrigger", &AutoDoorOpenerForAi::disableOnTrigger),
                              true);
    (void)done;
}
