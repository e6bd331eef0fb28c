/*
 * Adds the collision components to the type registry, with a function-local flag turning repeat
 * calls into no-ops.
 */
#include "engine/physics/RegisterPhysics.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void registerPhysics() {
    static bool done = false;
    if (done)
        return;
    // Set before registering, so a nested call would return at once.
    done = true;
    BoxCollider::registerType();
    SphereCollider::registerType();
    CapsuleCollider::registerType();
    RigidBody::registerType();
    CharacterController::registerType();
}

} // namespace engine
