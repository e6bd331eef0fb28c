/*
 * Turns a trigger entry into the destruction of one object, found by going from the collider to
 * its rigid body.
 */
#include "game/scripting/DESTROYER.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Visibility.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

void DESTROYER::onTrigger(engine::TriggerPhase phase, engine::Component& otherCollider) {
    if (phase != engine::TriggerPhase::Enter)
        return;
    // Fallback for a collider without a body; otherwise a collider on a child object would take
    // only that child away.
    engine::Entity* object = &otherCollider.entity();
    if (auto* collider = dynamic_cast<engine::Collider*>(&otherCollider))
        if (engine::RigidBody* body = collider->attachedRigidBody())
            object = &body->entity();
    engine::Visibility::destroy(*object);
}

void DESTROYER::registerType() {
    engine::Registry::add<DESTROYER>("DESTROYER");
}
