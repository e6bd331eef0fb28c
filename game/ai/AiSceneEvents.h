#pragma once

#include "engine/core/EventList.h"
#include "engine/core/Fields.h"

// The five editor-wired events of a guard, in content as the guard's "aiEvents" record. An empty list
// does nothing when raised.
struct AiSceneEvents {
    engine::EventList OnStationaryEvent;
    engine::EventList OnWanderEvent;
    engine::EventList OnTargetDetectedEvent;
    engine::EventList OnAttackEvent;
    engine::EventList OnDieEvent;

    static void describe(engine::Fields<AiSceneEvents>& f) {
        f("OnStationaryEvent", &AiSceneEvents::OnStationaryEvent)(
            "OnWanderEvent", &AiSceneEvents::OnWanderEvent)("OnTargetDetectedEvent",
                                                            &AiSceneEvents::OnTargetDetectedEvent)(
            "OnAttackEvent", &AiSceneEvents::OnAttackEvent)("OnDieEvent", &AiSceneEvents::OnDieEvent);
    }
};
