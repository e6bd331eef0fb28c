/*
 * Passes preset lock flags and a key type to the kit door whose Activatable enters the trigger,
 * then destroys its own entity. The door is searched for from the entering entity up through its
 * parents, and either kind of door gets the same SetDoorData call.
 */
#include "game/puzzles/DoorBehaviourTriggered.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "platform/kit/Activatable.h"

void DoorBehaviourTriggered::onTrigger(engine::TriggerPhase phase, engine::Component& otherCollider) {
    if (phase != engine::TriggerPhase::Enter)
        return;
    engine::Entity& other = otherCollider.entity();
    if (!other.getComponent<kit::Activatable>())
        return;
    if (disableInteraction)
        if (engine::BoxCollider* box = other.getComponent<engine::BoxCollider>())
            box->setEnabled(false);
    mSwingDoor = other.getComponentInParent<kit::SwingDoor>();
    kit::Door* door = mSwingDoor.get();
    // The sliding door is looked up only when no swing door was found, so a swing door wins if
    // both exist.
    if (!door) {
        mSlidingDoor = other.getComponentInParent<kit::SlidingDoor>();
        door = mSlidingDoor.get();
    }
    if (door)
        door->SetDoorData(startExternallyLocked, startInternallyLocked, consumeKeyOnInternalUnlock,
                          requiredKeyType);
    mSwingDoor = {};
    mSlidingDoor = {};
    // Another handle entering within the 0.2 seconds is still configured, but the pending removal
    // is kept, not scheduled again. The name must match in both calls for this check to work.
    if (!isInvoking("RemoveTrigger"))
        invoke("RemoveTrigger", 0.2, [this] { engine::World::get().destroy(entity()); });
}

void DoorBehaviourTriggered::registerType() {
    engine::Registry::add<DoorBehaviourTriggered>("DoorBehaviourTriggered")
        .field("disableInteraction", &DoorBehaviourTriggered::disableInteraction)
        .field("startInternallyLocked", &DoorBehaviourTriggered::startInternallyLocked)
        .field("startExternallyLocked", &DoorBehaviourTriggered::startExternallyLocked)
        .field("consumeKeyOnInternalUnlock", &DoorBehaviourTriggered::consumeKeyOnInternalUnlock)
        .field("requiredKeyType", &DoorBehaviourTriggered::requiredKeyType);
}
