#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "platform/kit/Activatable.h"
#include "platform/kit/Door.h"

// A trigger volume at a door: it captures the first kit activatable that enters it (the door's handle) and
// works it whenever an "Enemy" walks in, so guards open doors. Without a captured handle one second after
// it starts, its object removes itself. With `disableOnTrigger` an enemy's entry also deactivates it.
class AutoDoorOpenerForAi : public engine::Component {
public:
    static void registerType();

    bool disableOnTrigger = false;
    kit::Activatable* doorActivator() const { return _doorActivateScript.get(); }

protected:
    void onStart() override;
    void onTrigger(engine::TriggerPhase phase, engine::Component& other) override;

private:
    engine::Ref<kit::Activatable> _doorActivateScript;
};
