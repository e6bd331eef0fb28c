#pragma once

#include "engine/core/Component.h"

// Food or a juice in a level: when a collider tagged "Player" enters its trigger, the level's
// HealthManager eats it (IncreaseValue points, Cost coins) and the food's object goes at the end of the
// frame. With no HealthManager the food is neither eaten nor charged and stays, with one error line.
// Main thread only.
class EatItem : public engine::Component {
public:
    int IncreaseValue = 0; // hunger points restored [Limit: >= 0]
    int Cost = 0;          // coins charged [Limit: >= 0]

    // Eats the food at once, as the player walking into it does; content may bind it (an interaction).
    void Eat();

    // "EatItem": IncreaseValue, Cost; Eat for content to bind.
    static void registerType();

protected:
    void onTrigger(engine::TriggerPhase phase, engine::Component& otherCollider) override;
};
