#pragma once

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

#include <string>

// A trigger volume with two lists: each entry of an object tagged `CollideObjectTag` schedules one
// invocation of `TriggerEnterEvent` `TimeDelay` seconds later (two entries, two invocations); any
// collider leaving invokes `TriggerExitEvent` at once, whatever its tag. Needs a trigger collider on its
// object. [Units: TimeDelay s, >= 0]
class TriggerEvent : public engine::Component {
public:
    static void registerType();

    engine::EventList TriggerEnterEvent;
    engine::EventList TriggerExitEvent;
    std::string CollideObjectTag = "Player";
    float TimeDelay = 0;

protected:
    void onTrigger(engine::TriggerPhase phase, engine::Component& otherCollider) override;
};
