#pragma once

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

#include <string>

// A trigger volume that raises `OnTriggerEntered` when a collider tagged `TriggerTag` enters it, and
// re-routes the game's own guard (EnemyAI::instance) for content that binds UpdateAiWayPoint.
class AiTrigger : public engine::Component {
public:
    static void registerType();

    std::string TriggerTag;
    engine::EventList OnTriggerEntered;

    void UpdateAiWayPoint(std::string _newWaypoints);

protected:
    void onTrigger(engine::TriggerPhase phase, engine::Component& other) override;
};
