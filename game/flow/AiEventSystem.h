#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

// The channel through which a guard's attack reaches the player's controls. A component with no state of
// its own; the lists are static and traced like the hub's.
class AiEventSystem : public engine::Component {
public:
    // (true: take the controls away from the player; false: give them back)
    static engine::Event<bool> DisablePlayerControl;
    // (the transform's entity to turn the player towards; valid for the call only)
    static engine::Event<engine::Entity*> RotateTowardsTarget;
};
