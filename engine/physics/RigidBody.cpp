/*
 * Notifies Physics when the component is enabled, disabled or, while active, switched between
 * kinematic and not.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/Registry.h"
#include "engine/physics/Physics.h"

namespace engine {

void RigidBody::registerType() {
    Registry::add<RigidBody>("RigidBody").field("isKinematic", &RigidBody::isKinematic_);
}

void RigidBody::setKinematic(bool kinematic) {
    if (kinematic == isKinematic_)
        return;
    isKinematic_ = kinematic;
    // An inactive body only stores the flag; onEnable() reports the entity later.
    if (isActiveAndEnabled())
        Physics::bodiesChanged(entity());
}

void RigidBody::onEnable() {
    Physics::bodiesChanged(entity());
}
void RigidBody::onDisable() {
    Physics::bodiesChanged(entity());
}

} // namespace engine
