#pragma once

#include "engine/core/Component.h"

// A trigger volume that raises EventsManager::ShowGuardCamEvent(showCam) on every entry of a collider
// tagged "Player".
class GuardCamTrigger : public engine::Component {
public:
    static void registerType();

    bool showCam = true;

protected:
    void onTrigger(engine::TriggerPhase phase, engine::Component& other) override;
};
