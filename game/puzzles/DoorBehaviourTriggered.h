#pragma once

#include "engine/core/Component.h"
#include "platform/kit/Door.h"
#include "platform/kit/ItemType.h"

// Gives a kit door its lock state when the door's handle (a kit Activatable) enters this trigger volume
// at level start, then removes its own object 0.2 seconds later (also when no door was found). Other
// colliders are ignored.
class DoorBehaviourTriggered : public engine::Component {
public:
    bool disableInteraction = false; // also switch off the handle's box collider
    bool startInternallyLocked = false;
    bool startExternallyLocked = false;
    bool consumeKeyOnInternalUnlock = false;
    engine::Ref<kit::SwingDoor> mSwingDoor;     // the door being configured; cleared right after
    engine::Ref<kit::SlidingDoor> mSlidingDoor; // likewise
    kit::ItemType requiredKeyType = kit::ItemType::SIMPLEKEY;

    // "DoorBehaviourTriggered": the flags and requiredKeyType.
    static void registerType();

protected:
    void onTrigger(engine::TriggerPhase phase, engine::Component& otherCollider) override;
};
