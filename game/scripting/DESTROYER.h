#pragma once

#include "engine/core/Component.h"

// An ambient crowd sink: destroys every object that enters its trigger volume (the body the entering
// collider belongs to, or the collider's own object). Needs a trigger collider on its object; crowd
// characters carry a kinematic RigidBody so the volume reports them. Trace: "destroy <path>".
class DESTROYER : public engine::Component {
public:
    static void registerType();

protected:
    void onTrigger(engine::TriggerPhase phase, engine::Component& otherCollider) override;
};
